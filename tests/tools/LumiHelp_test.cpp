// The companion explains itself: "lumi help" lists every command, and
// "lumi COMMAND --help" (or "lumi help COMMAND") prints each one's usage
// with every option of its usage line explained, without running it; the
// manual page covers the same commands and options.
#include "support/LumiRunner.h"
#include "support/TestSupport.h"
#include "view/LumVersion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

class LumiHelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (LumiProgram().empty())
            GTEST_SKIP() << "the lumi program is not built beside the tests";
    }

    LumiRun Lumi(const std::vector<std::string>& args) { return RunLumi(dir_.Path(), args); }

    // The command names of the overview: "  name     usage".
    std::vector<std::string> Commands()
    {
        const LumiRun help = Lumi({"help"});
        EXPECT_EQ(help.exitCode, 0);
        std::vector<std::string> names;
        const std::string marker = "commands:\n";
        std::istringstream lines(help.out.substr(help.out.find(marker) + marker.size()));
        // A command's line starts with two blanks and its name; the summary
        // below it is indented further.
        for (std::string line; std::getline(lines, line);) {
            if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ')
                continue;
            names.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
        return names;
    }

    TempDir dir_;
};

// The options a usage line names: "--size", "-o", each after a blank, "["
// or "|".
std::set<std::string> OptionsOf(const std::string& usage)
{
    std::set<std::string> options;
    for (size_t i = 0; i + 1 < usage.size(); ++i) {
        const bool starts = usage[i] == '-'
            && (i == 0 || usage[i - 1] == ' ' || usage[i - 1] == '[' || usage[i - 1] == '|');
        if (!starts)
            continue;
        size_t end = i + (usage[i + 1] == '-' ? 2 : 1);
        if (end >= usage.size() || !std::islower(static_cast<unsigned char>(usage[end])))
            continue;
        while (end < usage.size() && (std::islower(static_cast<unsigned char>(usage[end])) || usage[end] == '-'))
            ++end;
        options.insert(usage.substr(i, end - i));
        i = end;
    }
    return options;
}

// A text as groff writes it: every "-" escaped.
std::string Groff(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

}  // namespace

TEST_F(LumiHelpTest, EveryCommandExplainsItselfWithoutRunning)
{
    const std::vector<std::string> names = Commands();
    ASSERT_NE(std::find(names.begin(), names.end(), "import"), names.end()) << "the overview lists no commands";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const LumiRun help = Lumi({name, "--help"});
        EXPECT_EQ(help.exitCode, 0) << help.err;
        EXPECT_EQ(help.err, "");
        const std::string head = "usage: lumi [--home DIR] " + name;
        ASSERT_EQ(help.out.compare(0, head.size(), head), 0) << help.out;
        // Every option of the usage line is explained below it.
        const std::string usage = help.out.substr(0, help.out.find('\n'));
        const std::string details = help.out.substr(help.out.find('\n'));
        for (const std::string& option : OptionsOf(usage.substr(head.size())))
            EXPECT_NE(details.find("  " + option), std::string::npos) << option << "\n" << help.out;
        EXPECT_EQ(Lumi({name, "-h"}).out, help.out);
        EXPECT_EQ(Lumi({"help", name}).out, help.out);
        // Among other arguments too, but not after "--", where it is a file.
        EXPECT_EQ(Lumi({name, "x", "--help"}).out, help.out);
    }
    EXPECT_EQ(Lumi({"render", "--help"}).exitCode, 0);
    const LumiRun unknown = Lumi({"help", "nosuch"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, "lumi: unknown command 'nosuch' (try 'lumi help')\n");
}

TEST_F(LumiHelpTest, VersionWithoutADisplay)
{
    const std::u16string version = kLumVersionText;
    const LumiRun run = RunLumi(dir_.Path(), {"--version"}, "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "lumi (Lumiscriptorium) " + std::string(version.begin(), version.end()) + "\n");
}

TEST_F(LumiHelpTest, TheManualPageCoversEveryCommandAndOption)
{
    const std::string page = ReadTextFile(std::filesystem::path(LUM_SOURCE_DIR) / "packaging/man/lumi.1.in");
    ASSERT_FALSE(page.empty());
    for (const std::string& name : Commands()) {
        SCOPED_TRACE(name);
        EXPECT_NE(page.find(".SS \"" + Groff(name)), std::string::npos);
        const LumiRun help = Lumi({name, "--help"});
        const std::string usage = help.out.substr(0, help.out.find('\n'));
        for (const std::string& option : OptionsOf(usage))
            EXPECT_NE(page.find(Groff(option)), std::string::npos) << option;
    }
}
