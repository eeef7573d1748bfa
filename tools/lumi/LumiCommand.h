#pragma once
// The companion's commands. Each command lives in a file of its own and
// registers itself with a static LumiCommand object:
//
//   static LumiCommand importCommand{"import", "FILE...", "convert texts into books", RunImport,
//       "  --codepage N   ...\n"};
//
// A command receives the arguments after its name and returns the process
// exit code. Options common to all commands (--home DIR) are handled by the
// dispatcher before the command runs, and so is --help: "lumi COMMAND
// --help" and "lumi help COMMAND" print the usage line, the summary and
// the details, without running the command.
#include <string>
#include <vector>

using LumiCommandRun = int (*)(const std::vector<std::string>& args);

struct LumiCommand {
    LumiCommand(const char* name, const char* usage, const char* summary, LumiCommandRun run,
        const char* details = nullptr);

    const char* name;
    const char* usage;
    const char* summary;
    LumiCommandRun run;
    // The options and arguments explained, one per line, indented by two
    // blanks; may be null.
    const char* details;
};

const std::vector<const LumiCommand*>& LumiCommands();

// Prints "lumi: <message>" on stderr; returns 1 for use as an exit code.
int LumiFail(const std::string& message);
