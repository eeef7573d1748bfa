// The desktop program's command line: what it asks for, which arguments
// are files and which go to Qt, and the one-line refusals.
#include "shell/LumCommandLine.h"
#include "view/LumVersion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = LumCommandLine::Action;

// Prepends the program name as argv[0], as a real command line would. The c_str pointers stay
// valid because args, taken by value, outlives the Parse call.
LumCommandLine Parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "lumiscriptorium");
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    return LumCommandLine::Parse(int(argv.size()), argv.data());
}

// args excludes argv[0], and QtArguments is compared with argv[0] added back.
struct Case {
    std::vector<std::string> args;
    Action action;
    std::vector<std::string> files;
    std::vector<std::string> qt;  // after argv[0]
    std::string problem;
};

}  // namespace

// A value-taking Qt option without its value is refused yet still appears among the Qt arguments.
// An option that takes no value, such as -reverse, is refused when given "=value", while
// "-style=fusion" is accepted.
TEST(LumCommandLine, SortsArgumentsIntoFilesQtOptionsAndRequests)
{
    const std::vector<Case> cases = {
        {{}, Action::Run, {}, {}, ""},
        {{"a.txt", "dir/b.fb2.zip"}, Action::Run, {"a.txt", "dir/b.fb2.zip"}, {}, ""},
        {{"--help"}, Action::Help, {}, {}, ""},
        {{"-h"}, Action::Help, {}, {}, ""},
        {{"--version"}, Action::Version, {}, {}, ""},
        // A request wins wherever it stands, so "--help" after files helps.
        {{"a.txt", "--help"}, Action::Help, {"a.txt"}, {}, ""},
        // Qt's options pass through with their values, in both spellings.
        {{"-platform", "offscreen", "a.txt"}, Action::Run, {"a.txt"}, {"-platform", "offscreen"}, ""},
        {{"--style", "fusion", "-reverse"}, Action::Run, {}, {"--style", "fusion", "-reverse"}, ""},
        {{"-style=fusion"}, Action::Run, {}, {"-style=fusion"}, ""},
        // After "--" everything is a file, a lone "-" is one anyway.
        {{"--", "--help", "-x"}, Action::Run, {"--help", "-x"}, {}, ""},
        {{"-"}, Action::Run, {"-"}, {}, ""},
        {{"--bogus"}, Action::UsageError, {}, {}, "unknown option '--bogus' (try 'lumiscriptorium --help')"},
        {{"a.txt", "-v"}, Action::UsageError, {"a.txt"}, {}, "unknown option '-v' (try 'lumiscriptorium --help')"},
        {{"-reverse=1"}, Action::UsageError, {}, {}, "unknown option '-reverse=1' (try 'lumiscriptorium --help')"},
        {{"-platform"}, Action::UsageError, {}, {"-platform"}, "option '-platform' needs a value"},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const std::string& arg : c.args)
            name += "[" + arg + "]";
        SCOPED_TRACE(name);
        const LumCommandLine line = Parse(c.args);
        EXPECT_EQ(line.Requested(), c.action);
        EXPECT_EQ(line.Files(), c.files);
        // QtArguments always starts with the program name, so Qt receives a complete argv.
        std::vector<std::string> qt = {"lumiscriptorium"};
        qt.insert(qt.end(), c.qt.begin(), c.qt.end());
        EXPECT_EQ(line.QtArguments(), qt);
        EXPECT_EQ(line.Problem(), c.problem);
    }
}

// The usage text must mention every option, the environment variable and the help command.
TEST(LumCommandLine, HelpNamesEveryOptionAndVersionTheVersionText)
{
    const std::string usage = LumCommandLine::UsageText();
    for (const char* part : {"usage: lumiscriptorium [FILE...]", "--help", "--version", "--", "-platform",
             "LUMISCRIPTORIUM_HOME", "lumi help"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    // The expected version line is "Lumiscriptorium ", the version text converted one UTF-16 unit
    // per char, and a newline.
    const std::u16string version = kLumVersionText;
    EXPECT_EQ(LumCommandLine::VersionText(), "Lumiscriptorium " + std::string(version.begin(), version.end()) + "\n");
}
