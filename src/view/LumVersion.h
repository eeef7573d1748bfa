#pragma once
// The version text the program shows in its title and on its logo.
inline constexpr char16_t kLumVersionText[] = u"4.0a";
