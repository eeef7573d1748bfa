// lumi: the command-line companion of the reader. It works on the same data
// folder and the same book files as the desktop program.
#include "LumiCommand.h"

#include "platform/DataFolder.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#ifndef LUM_VERSION_TEXT
#error "the build names the version (LUM_VERSION_TEXT)"
#endif

// A function-local static exists before any static LumiCommand in another file registers itself,
// whatever order the files are initialized in.
static std::vector<const LumiCommand*>& Registry()
{
    static std::vector<const LumiCommand*> commands;
    return commands;
}

LumiCommand::LumiCommand(const char* name_, const char* usage_, const char* summary_, LumiCommandRun run_,
    const char* details_)
    : name(name_),
      usage(usage_),
      summary(summary_),
      run(run_),
      details(details_)
{
    // Only the pointer is kept, so commands must be objects that live until the program ends, as
    // the static ones do.
    Registry().push_back(this);
}

const std::vector<const LumiCommand*>& LumiCommands()
{
    auto& commands = Registry();
    // Registration order follows static initialization, so the list is sorted by name on every
    // call; the overview and the lookup then see it in alphabetical order.
    std::sort(commands.begin(), commands.end(),
        [](const LumiCommand* a, const LumiCommand* b) { return std::strcmp(a->name, b->name) < 0; });
    return commands;
}

int LumiFail(const std::string& message)
{
    std::fprintf(stderr, "lumi: %s\n", message.c_str());
    return 1;
}

static const LumiCommand* FindCommand(const std::string& name)
{
    // An exact, case-sensitive match on the name.
    for (const LumiCommand* c : LumiCommands())
        if (name == c->name)
            return c;
    return nullptr;
}

static void PrintOverview()
{
    std::printf("lumi - the command-line companion of Lumiscriptorium\n\n"
                "usage: lumi [--home DIR] COMMAND [ARGS...]\n"
                "       lumi COMMAND --help\n"
                "       lumi --version\n\n"
                "  --home DIR   use DIR as the data folder (default: $LUMISCRIPTORIUM_HOME,\n"
                "               else $XDG_DATA_HOME/lumiscriptorium, else\n"
                "               ~/.local/share/lumiscriptorium)\n\n"
                "commands:\n");
    for (const LumiCommand* c : LumiCommands())
        std::printf("  %-8s %s\n           %s\n", c->name, c->usage, c->summary);
}

static void PrintCommandHelp(const LumiCommand& command)
{
    // An empty usage leaves no blank after the name; "help" gives "usage: lumi [--home DIR] help
    // [COMMAND]".
    std::printf("usage: lumi [--home DIR] %s%s%s\n\n%s\n", command.name, *command.usage != '\0' ? " " : "",
        command.usage, command.summary);
    if (command.details != nullptr && *command.details != '\0')
        std::printf("\n%s", command.details);
}

static int RunHelp(const std::vector<std::string>& args)
{
    if (args.empty()) {
        PrintOverview();
        return 0;
    }
    if (args.size() > 1)
        return LumiFail("usage: lumi help [COMMAND]");
    const LumiCommand* command = FindCommand(args[0]);
    if (command == nullptr)
        return LumiFail("unknown command '" + args[0] + "' (try 'lumi help')");
    PrintCommandHelp(*command);
    return 0;
}

// Help is registered like every other command, so it is listed in the overview and "lumi help
// help" describes it.
static LumiCommand helpCommand{"help", "[COMMAND]", "show this overview, or the options of one command", RunHelp,
    "  COMMAND   the command whose usage and options to show; the same as\n"
    "            'lumi COMMAND --help'\n"};

// "--help" or "-h" among a command's arguments, before a "--" that ends
// the options.
static bool AsksForHelp(const std::vector<std::string>& args)
{
    for (const std::string& arg : args) {
        if (arg == "--")
            return false;
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // --home may come before the command or anywhere among its arguments.
    for (size_t i = 0; i < args.size(); ++i) {
        // A --home after "--" is left in the arguments for the command.
        if (args[i] == "--")
            break;
        if (args[i] == "--home") {
            if (i + 1 >= args.size())
                return LumiFail("--home needs a folder");
            SetDataFolderOverride(FromUtf8(args[i + 1]));
            // Both --home and its folder are removed, so the command never sees them; --i makes
            // the loop look again at the element that moved into place i. With i at 0, the
            // unsigned wraparound of --i is undone by ++i.
            args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
            --i;
        }
    }
    // Only the first remaining argument is checked here; --help after a command name is handled by
    // AsksForHelp below.
    if (args.empty() || args[0] == "--help" || args[0] == "-h")
        return RunHelp({});
    if (args[0] == "--version") {
        std::printf("lumi (Lumiscriptorium) %s\n", LUM_VERSION_TEXT);
        return 0;
    }
    const std::string name = args[0];
    args.erase(args.begin());
    const LumiCommand* command = FindCommand(name);
    if (command == nullptr)
        return LumiFail("unknown command '" + name + "' (try 'lumi help')");
    // Help is printed instead of running the command, so no command sees --help or -h before "--".
    if (AsksForHelp(args)) {
        PrintCommandHelp(*command);
        return 0;
    }
    // Exceptions derived from std::exception become "lumi: <what>" and exit code 1; anything else
    // is not caught.
    try {
        return command->run(args);
    } catch (const std::exception& e) {
        return LumiFail(e.what());
    }
}
