// lumi: the command-line companion of the reader. It works on the same data
// folder and the same book files as the desktop program.
#include "LumiCommand.h"

#include "platform/DataFolder.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

static std::vector<const LumiCommand*>& Registry()
{
    static std::vector<const LumiCommand*> commands;
    return commands;
}

LumiCommand::LumiCommand(const char* name_, const char* usage_, const char* summary_, LumiCommandRun run_)
    : name(name_), usage(usage_), summary(summary_), run(run_)
{
    Registry().push_back(this);
}

const std::vector<const LumiCommand*>& LumiCommands()
{
    auto& commands = Registry();
    std::sort(commands.begin(), commands.end(),
        [](const LumiCommand* a, const LumiCommand* b) { return std::strcmp(a->name, b->name) < 0; });
    return commands;
}

int LumiFail(const std::string& message)
{
    std::fprintf(stderr, "lumi: %s\n", message.c_str());
    return 1;
}

static int RunHelp(const std::vector<std::string>&)
{
    std::printf("lumi - the command-line companion of Lumiscriptorium\n\n"
                "usage: lumi [--home DIR] COMMAND [ARGS...]\n\n"
                "  --home DIR   use DIR as the data folder (default: $LUMISCRIPTORIUM_HOME,\n"
                "               else $XDG_DATA_HOME/lumiscriptorium)\n\n"
                "commands:\n");
    for (const LumiCommand* c : LumiCommands())
        std::printf("  %-8s %s\n           %s\n", c->name, c->usage, c->summary);
    return 0;
}

static LumiCommand helpCommand{"help", "", "show this help", RunHelp};

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // --home may come before the command or anywhere among its arguments.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--home") {
            if (i + 1 >= args.size())
                return LumiFail("--home needs a folder");
            SetDataFolderOverride(FromUtf8(args[i + 1]));
            args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
            --i;
        }
    }
    if (args.empty() || args[0] == "--help" || args[0] == "-h")
        return RunHelp({});
    const std::string name = args[0];
    args.erase(args.begin());
    for (const LumiCommand* c : LumiCommands()) {
        if (name == c->name) {
            try {
                return c->run(args);
            } catch (const std::exception& e) {
                return LumiFail(e.what());
            }
        }
    }
    return LumiFail("unknown command '" + name + "' (try 'lumi help')");
}
