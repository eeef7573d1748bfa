// What `cmake --install` puts into a prefix, checked as a desktop would
// read it: the two programs, the menu entry and the metainfo (validated by
// the freedesktop and AppStream tools), the icon in every size, the MIME
// types the shared database lacks, the manual pages and the user guide.
#include "support/LumiRunner.h"
#include "support/TestSupport.h"
#include "view/LumVersion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// command -v exits with 0 only when the shell finds the name as a command; its output is
// discarded, so only the status matters.
bool HaveTool(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Width and height from a PNG's header chunk.
std::pair<int, int> PngSize(const fs::path& file)
{
    // In a PNG, the 8-byte signature and the header chunk's 4-byte length and 4-byte type come
    // first, so the width is at offset 16 and the height at 20. A file under 24 bytes gives {0,
    // 0}, which fails the size checks.
    const std::vector<uint8_t> bytes = ReadAllBytes(file);
    if (bytes.size() < 24)
        return {0, 0};
    // Reads four bytes as a big-endian integer: the bytes 00 00 01 00 give 256.
    const auto at = [&](size_t i) {
        return int(bytes[i]) << 24 | int(bytes[i + 1]) << 16 | int(bytes[i + 2]) << 8 | int(bytes[i + 3]);
    };
    return {at(16), at(20)};
}

class InstallationTest : public ::testing::Test {
protected:
    // Installs once for the whole suite into a fresh TempDir prefix, with all of cmake's output
    // captured in a log. The raw status is kept for SetUp, which fails each test unless it is
    // zero.
    static void SetUpTestSuite()
    {
        prefix_ = new TempDir;
        const std::string command = ShellQuote(LUM_CMAKE_COMMAND) + " --install " + ShellQuote(LUM_BUILD_DIR)
            + " --prefix " + ShellQuote(prefix_->Path().string()) + " >"
            + ShellQuote((prefix_->Path() / "install.log").string()) + " 2>&1";
        installStatus_ = std::system(command.c_str());
        // Removing the log keeps the tree test from seeing a file the install did not put there.
        fs::remove(prefix_->Path() / "install.log");
    }
    static void TearDownTestSuite()
    {
        // Deleting the TempDir removes the whole installed prefix.
        delete prefix_;
        prefix_ = nullptr;
    }
    void SetUp() override { ASSERT_EQ(installStatus_, 0) << "cmake --install failed"; }

    static fs::path Root() { return prefix_->Path(); }
    // A shell command with its output captured.
    static LumiRun Run(const std::string& command)
    {
        // Every call writes to the same two files, so each run overwrites the output of the one
        // before.
        const fs::path out = scratch_.Path() / "out.txt";
        const fs::path err = scratch_.Path() / "err.txt";
        // The command runs in a subshell, so a pipeline such as gzip | groff has its output
        // redirected as a whole. Standard input is empty.
        const int status = std::system(
            ("( " + command + " ) >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string()) + " </dev/null")
                .c_str());
        LumiRun run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadTextFile(out);
        run.err = ReadTextFile(err);
        return run;
    }

    static TempDir* prefix_;
    static int installStatus_;
    // scratch_ is made during static initialization and lives for the whole process, shared by the
    // Run calls of every test.
    static inline TempDir scratch_;
};

TempDir* InstallationTest::prefix_ = nullptr;
int InstallationTest::installStatus_ = -1;

std::string VersionText()
{
    // kLumVersionText is UTF-16. Each code unit is narrowed to one char, so only ASCII text comes
    // through unchanged.
    const std::u16string version = kLumVersionText;
    return std::string(version.begin(), version.end());
}

}  // namespace

TEST_F(InstallationTest, TheTreeHoldsExactlyWhatADesktopNeeds)
{
    std::set<std::string> expected = {
        "bin/lumiscriptorium",
        "bin/lumi",
        "share/applications/lumiscriptorium.desktop",
        "share/metainfo/org.lumiscriptorium.lumiscriptorium.metainfo.xml",
        "share/mime/packages/lumiscriptorium.xml",
        "share/icons/hicolor/scalable/apps/lumiscriptorium.svg",
        "share/man/man1/lumiscriptorium.1.gz",
        "share/man/man1/lumi.1.gz",
        "share/lumiscriptorium/help/help.css",
        "share/lumiscriptorium/help/en/index.html",
        "share/lumiscriptorium/help/ru/index.html",
    };
    // Adds one PNG path per size: 48 gives share/icons/hicolor/48x48/apps/lumiscriptorium.png,
    // eight paths in all.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string n = std::to_string(size);
        expected.insert("share/icons/hicolor/" + n + "x" + n + "/apps/lumiscriptorium.png");
    }
    std::set<std::string> installed;
    // Only regular files are collected, as paths relative to the prefix; folders show only through
    // those paths.
    for (const auto& entry : fs::recursive_directory_iterator(Root()))
        if (entry.is_regular_file())
            installed.insert(fs::relative(entry.path(), Root()).string());
    // Set equality: an extra file fails the test as surely as a missing one.
    EXPECT_EQ(installed, expected);
    // Checks only the owner's execute bit, not the group's or other users'.
    for (const char* program : {"bin/lumiscriptorium", "bin/lumi"})
        EXPECT_NE(fs::status(Root() / program).permissions() & fs::perms::owner_exec, fs::perms::none) << program;
}

TEST_F(InstallationTest, EveryIconHasTheSizeOfItsFolder)
{
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string n = std::to_string(size);
        const auto [width, height] = PngSize(
            Root() / ("share/icons/hicolor/" + n + "x" + n + "/apps/lumiscriptorium.png"));
        EXPECT_EQ(width, size) << n;
        EXPECT_EQ(height, size) << n;
    }
    const std::string svg = ReadTextFile(Root() / "share/icons/hicolor/scalable/apps/lumiscriptorium.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
}

TEST_F(InstallationTest, TheMenuEntryValidatesAndOpensEveryImportedKind)
{
    const fs::path desktop = Root() / "share/applications/lumiscriptorium.desktop";
    const std::string text = ReadTextFile(desktop);
    // Each line is searched with a newline on both sides, so it must stand as a whole line and not
    // as part of a longer one.
    for (const char* line : {"\nExec=lumiscriptorium %F\n", "\nIcon=lumiscriptorium\n", "\nCategories=Office;Viewer;\n",
             "\nName=Lumiscriptorium\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Name, generic name and comment in every interface language.
    for (const char* key : {"GenericName", "Comment"})
        for (const char* language : {"ru", "de", "fr", "es", "pt_BR"})
            EXPECT_NE(text.find(std::string("\n") + key + "[" + language + "]="), std::string::npos) << key << language;
    // Each type is searched with a semicolon after it, the separator between list values in a
    // desktop entry.
    for (const char* type : {"text/plain", "text/html", "application/rtf", "application/msword", "application/vnd.palm",
             "application/x-ms-reader", "application/zip", "application/vnd.rar", "application/x-arj",
             "application/x-lha", "application/x-ha", "application/epub+zip", "application/x-fictionbook+xml",
             "application/x-zip-compressed-fb2", "application/x-mobipocket-ebook", "application/vnd.amazon.mobi8-ebook",
             "application/pdf"})
        EXPECT_NE(text.find(std::string(type) + ";"), std::string::npos) << type;
    // Without the validator only this check is skipped; the text checks above have already run.
    if (!HaveTool("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is missing (scripts/install-deps installs desktop-file-utils)";
    const LumiRun run = Run("desktop-file-validate " + ShellQuote(desktop.string()));
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // Beyond the exit code, any message the validator prints, even a warning, fails the test.
    EXPECT_EQ(run.out + run.err, "");
}

TEST_F(InstallationTest, TheMetainfoValidates)
{
    const fs::path metainfo = Root() / "share/metainfo/org.lumiscriptorium.lumiscriptorium.metainfo.xml";
    const std::string text = ReadTextFile(metainfo);
    // The release entry in the metainfo must carry the program's own version text.
    EXPECT_NE(text.find("<release version=\"" + VersionText() + "\""), std::string::npos);
    EXPECT_NE(text.find("<launchable type=\"desktop-id\">lumiscriptorium.desktop</launchable>"), std::string::npos);
    if (!HaveTool("appstreamcli"))
        GTEST_SKIP() << "appstreamcli is missing (scripts/install-deps installs appstream)";
    // --no-net keeps validation offline. Only the exit code is checked, so notes that leave it at
    // 0 pass.
    const LumiRun run = Run("appstreamcli validate --no-net --pedantic " + ShellQuote(metainfo.string()));
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
}

TEST_F(InstallationTest, ManualPagesCarryTheVersionAndFormatCleanly)
{
    for (const char* page : {"lumiscriptorium", "lumi"}) {
        SCOPED_TRACE(page);
        const fs::path gz = Root() / "share/man/man1" / (std::string(page) + ".1.gz");
        const LumiRun text = Run("gzip -dc " + ShellQuote(gz.string()));
        ASSERT_EQ(text.exitCode, 0);
        // Each page must hold the product name and version inside double quotes.
        EXPECT_NE(text.out.find("\"Lumiscriptorium " + VersionText() + "\""), std::string::npos);
        EXPECT_EQ(text.out.find('@'), std::string::npos) << "a placeholder was left unfilled";
        // Without groff only the content checks run, and the loop goes on to the next page.
        if (!HaveTool("groff"))
            continue;
        // groff's warnings name what a manual viewer would show wrongly.
        const LumiRun format = Run("gzip -dc " + ShellQuote(gz.string()) + " | groff -man -Tutf8 -ww -z");
        // -z discards the formatted output and -ww turns on all warnings, so an empty stderr means
        // the page formats without a warning.
        EXPECT_EQ(format.exitCode, 0);
        EXPECT_EQ(format.err, "");
    }
}

TEST_F(InstallationTest, TheInstalledProgramsRunFromThePrefix)
{
    const LumiRun lumi = Run(ShellQuote((Root() / "bin/lumi").string()) + " --version");
    EXPECT_EQ(lumi.out, "lumi (Lumiscriptorium) " + VersionText() + "\n");
    // DISPLAY and WAYLAND_DISPLAY are removed from the environment, so --version must work with no
    // display to connect to.
    const LumiRun reader = Run(
        "env -u DISPLAY -u WAYLAND_DISPLAY " + ShellQuote((Root() / "bin/lumiscriptorium").string()) + " --version");
    EXPECT_EQ(reader.out, "Lumiscriptorium " + VersionText() + "\n");
    // The guide lies where the installed program looks for it: beside its
    // bin folder.
    EXPECT_TRUE(fs::is_regular_file(Root() / "bin/../share/lumiscriptorium/help/en/index.html"));
}
