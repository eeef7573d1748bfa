#pragma once
// The process start: the splash window, the windows in their order, the
// event loop (which the main window replaces by its reading loop once it
// is shown), and the fatal-error handling around all of it.
int RunLumiscriptorium(int argc, char** argv);
