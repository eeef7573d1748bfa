#pragma once
// The companion's commands. Each command lives in a file of its own and
// registers itself with a static LumiCommand object:
//
//   static LumiCommand importCommand{"import", "FILE...", "convert texts into books", RunImport};
//
// A command receives the arguments after its name and returns the process
// exit code. Options common to all commands (--home DIR) are handled by the
// dispatcher before the command runs.
#include <string>
#include <vector>

using LumiCommandRun = int (*)(const std::vector<std::string>& args);

struct LumiCommand {
    LumiCommand(const char* name, const char* usage, const char* summary, LumiCommandRun run);

    const char* name;
    const char* usage;
    const char* summary;
    LumiCommandRun run;
};

const std::vector<const LumiCommand*>& LumiCommands();

// Prints "lumi: <message>" on stderr; returns 1 for use as an exit code.
int LumiFail(const std::string& message);
