#pragma once
// A small writer of indented JSON for the companion's reports. Strings are
// given as UTF-16 or UTF-8 and always come out as valid UTF-8 with the
// characters JSON requires escaped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class LumiJsonWriter {
public:
    void BeginObject(std::string_view key = {});
    void EndObject();
    void BeginArray(std::string_view key = {});
    void EndArray();

    void Number(std::string_view key, int64_t value);
    void Bool(std::string_view key, bool value);
    void Text(std::string_view key, std::u16string_view value);
    void Null(std::string_view key);
    // An array of numbers on one line, such as [paragraph, words].
    void NumberPair(int64_t first, int64_t second);

    const std::string& Result() const { return out_; }

private:
    void Key(std::string_view key);
    void Newline();

    std::string out_;
    // Per open container: whether something was written into it.
    std::vector<bool> filled_;
};
