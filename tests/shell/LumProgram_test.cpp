// The desktop program as a user starts it: --help, --version and a wrong
// option answered without a display, and a second start on the same data
// folder handing its file to the reader that already runs, which opens it.
#include "platform/DataFolder.h"
#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "settings/LumOptions.h"
#include "shell/LumCommandLine.h"
#include "shell/LumInstanceChannel.h"
#include "support/LumiRunner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Resolves the running test binary through /proc/self/exe and goes up two directories. For
// example, build/tests/lum_tests leads to build/src/lumiscriptorium. It returns an empty path when
// the link can't be read or the program is absent, and SetUp turns that into a skip.
std::filesystem::path ReaderProgram()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    const std::filesystem::path program = self.parent_path().parent_path() / "src" / "lumiscriptorium";
    return std::filesystem::exists(program) ? program : std::filesystem::path();
}

// Runs the reader with `environment` before it, as RunLumi runs the
// companion.
LumiRun RunReader(const std::filesystem::path& scratch, const std::vector<std::string>& args,
    const std::string& environment)
{
    // Builds a single shell command: the environment words first (an "env -u ..." prefix or
    // NAME=value pairs), then the quoted program and each quoted argument.
    std::string command = environment + " " + ShellQuote(ReaderProgram().string());
    for (const std::string& arg : args)
        command += " " + ShellQuote(arg);
    // Every run in a test writes the same two files in scratch, each run overwriting the previous
    // one.
    const std::filesystem::path out = scratch / "reader-out.txt";
    const std::filesystem::path err = scratch / "reader-err.txt";
    // Standard input comes from /dev/null, so any read by the reader gets end of file at once.
    command += " >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string()) + " </dev/null";
    // std::system runs the line through /bin/sh and returns a wait status. A run ended by a signal
    // is reported as exit code -1.
    const int status = std::system(command.c_str());
    LumiRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The output is read back only after the process has ended, so the files are complete.
    run.out = ReadTextFile(out);
    run.err = ReadTextFile(err);
    return run;
}

// The reader started in the background with some variables set.
pid_t StartReader(const std::vector<std::pair<std::string, std::string>>& environment)
{
    // The child lays the variables over its inherited environment, replacing any with the same
    // name, and execs the reader with no arguments. If exec fails, _exit(127) ends the child
    // without running the test's exit handlers or flushing its buffers. In the parent, a failed
    // fork returns -1, which the callers' ASSERT_GT catches.
    const pid_t child = ::fork();
    if (child == 0) {
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        const std::string program = ReaderProgram().string();
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Only the parent reaches this line; the child either became the reader or ended in _exit.
    return child;
}

// Waits for the process to end; -1 when it had to be killed.
int WaitFor(pid_t child, std::chrono::seconds limit)
{
    // Polls every 100 ms without blocking. It returns the exit code of a normal exit and -1 for a
    // signal death. On timeout it sends SIGKILL and then reaps the process with a blocking
    // waitpid, so no zombie is left.
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(100ms);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
}

// SetUp skips every test of the fixture when the reader isn't built; dir_ gives each test a fresh
// temporary folder.
class LumProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (ReaderProgram().empty())
            GTEST_SKIP() << "the lumiscriptorium program is not built beside the tests";
    }
    TempDir dir_;
};

}  // namespace

// env -u removes DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM, so each case passes only if the
// reader answers before it needs a display. "-h book.txt" shows that help wins over a file
// argument.
TEST_F(LumProgramTest, AnswersWithoutADisplay)
{
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, LumCommandLine::UsageText(), ""},
        {{"-h", "book.txt"}, 0, LumCommandLine::UsageText(), ""},
        {{"--version"}, 0, LumCommandLine::VersionText(), ""},
        {{"--bogus"}, LumCommandLine::kUsageErrorStatus, "",
            "lumiscriptorium: unknown option '--bogus' (try 'lumiscriptorium --help')\n"},
    };
    for (const Case& c : cases) {
        // Tags each failure with the case's first argument.
        SCOPED_TRACE(c.args.front());
        const LumiRun run = RunReader(dir_.Path(), c.args, noDisplay);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

// The private runtime folder and the offscreen platform let the reader start anywhere. The home
// folder is named but not created.
TEST_F(LumProgramTest, FilesThatCannotBeReadEndTheStartWithTheirNames)
{
    const std::filesystem::path runtime = dir_.Path() / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const std::string environment = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + ShellQuote(runtime.string())
        + " LUMISCRIPTORIUM_HOME=" + ShellQuote((dir_.Path() / "home").string());
    // A missing path and a directory each produce one stderr line, in argument order, followed by
    // exit code 1.
    const LumiRun run = RunReader(dir_.Path(), {"/nonexistent/book.txt", dir_.Path().string()}, environment);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
        "lumiscriptorium: /nonexistent/book.txt: no such file\nlumiscriptorium: " + dir_.Path().string()
            + ": not a file\n");
    // Nothing was started, so no data folder was made.
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "home"));
}

// Imports a book with the companion, starts a first reader in the background, and waits for its
// socket. It then runs a second reader with the book as argument; that reader must exit 0
// silently. The first reader exits after its screenshot delay with the book saved as the last book
// and its socket removed.
TEST_F(LumProgramTest, ASecondStartHandsItsFileToTheRunningReader)
{
    if (LumiProgram().empty())
        GTEST_SKIP() << "the lumi program is not built beside the tests";
    const std::filesystem::path home = dir_.Path() / "home";
    const std::filesystem::path source = dir_.Path() / "book.txt";
    {
        std::ofstream out(source, std::ios::binary);
        for (int i = 0; i < 200; ++i)
            out << "Line " << i << " of a book that is handed from one start to the other.\r\n";
    }
    const LumiRun import = RunLumi(dir_.Path(), {"import", "--home", home.string(), source.string()});
    ASSERT_EQ(import.exitCode, 0) << import.err;
    // The first line of the import output is taken as the imported book's path. Only its file name
    // is kept, because that is what lastBook is compared with.
    const std::string bookName = std::filesystem::path(import.out.substr(0, import.out.find('\n'))).filename();

    // The first reader shows its library (it has no last book) and listens.
    const std::string runtime = (dir_.Path() / "runtime").string();
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const std::vector<std::pair<std::string, std::string>> environment = {{"QT_QPA_PLATFORM", "offscreen"},
        {"LUMISCRIPTORIUM_HOME", home.string()}, {"XDG_RUNTIME_DIR", runtime}};
    // Only the first reader gets the screenshot variables; the second start uses `environment`
    // alone.
    auto first = environment;
    first.push_back({"LUM_SCREENSHOT", (dir_.Path() / "shot.png").string()});
    // The hand-over, the import run and the opening must all happen before
    // the screenshot ends the reader; a loaded CI machine needs the room.
    first.push_back({"LUM_SCREENSHOT_DELAY_MS", "60000"});
    const pid_t reader = StartReader(first);
    ASSERT_GT(reader, 0);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The variable is set only around SocketPath, so this process computes the same path the
    // readers use under `runtime`, and it is removed right after.
    const std::string socket = LumInstanceChannel::SocketPath(QString::fromStdString(home.string() + "/"))
                                   .toStdString();
    ::unsetenv("XDG_RUNTIME_DIR");
    // The socket appearing is the sign that the first reader is listening; 60 s leaves room for a
    // slow start.
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!std::filesystem::exists(socket) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(std::filesystem::exists(socket)) << socket;

    std::string secondEnvironment;
    // Turns the pairs into NAME='value' prefix words for RunReader's shell line.
    for (const auto& [name, value] : environment)
        secondEnvironment += name + "=" + ShellQuote(value) + " ";
    const LumiRun second = RunReader(dir_.Path(), {source.string()}, secondEnvironment);
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.err, "");

    // The first reader opened the book; it closes after its screenshot and
    // keeps the book as the one to reopen.
    ASSERT_EQ(WaitFor(reader, 120s), 0);
    // Global.cfg is read only after the first reader has exited, so what it wrote on closing is in
    // the file.
    LumOptions options;
    LumInterfaceLanguage language;
    LumConfiguration configuration(options, language);
    ASSERT_EQ(configuration.Load(home.u16string() + u"/Global.cfg"), ConfigurationLoad::Loaded);
    EXPECT_EQ(configuration.lastBook, std::filesystem::path(bookName).u16string());
    // The socket file is gone once the reader has ended.
    EXPECT_FALSE(std::filesystem::exists(socket));
}

namespace {

// A Weston compositor without a screen, on its own socket; empty when
// weston or its headless back end is missing.
struct HeadlessWeston {
    // -1 means no compositor is running.
    pid_t pid = -1;
    // Includes this test process's pid, so parallel test processes use different sockets in one
    // runtime folder.
    std::string socket;

    // The child points XDG_RUNTIME_DIR at `runtime` and execs weston headless. The parent polls
    // every 50 ms, for up to 20 s, for the socket file. If the child ends first (for example, exec
    // failed and it exited 127), pid goes back to -1.
    HeadlessWeston(const std::filesystem::path& runtime, int width, int height)
    {
        // Set before fork, so parent and child share the same name.
        socket = "lum-wayland-" + std::to_string(::getpid());
        pid = ::fork();
        if (pid == 0) {
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            const std::string w = "--width=" + std::to_string(width);
            const std::string h = "--height=" + std::to_string(height);
            const std::string s = "--socket=" + socket;
            // weston's stdout and stderr go to /dev/null, keeping test output quiet.
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execlp("weston", "weston", "--backend=headless-backend.so", s.c_str(), w.c_str(), h.c_str(),
                "--idle-time=0", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto until = std::chrono::steady_clock::now() + 20s;
        // After the 20 s run out, pid can still be positive without a socket, which is why Running
        // checks both.
        while (!std::filesystem::exists(runtime / socket) && std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return;
            }
            std::this_thread::sleep_for(50ms);
        }
    }
    // True only for a live child whose socket exists in `runtime`.
    bool Running(const std::filesystem::path& runtime) const { return pid > 0 && std::filesystem::exists(runtime / socket); }
    // Sends SIGTERM and lets WaitFor wait up to 10 s and reap the process. Because this is a
    // destructor, the compositor ends even when the test skips or an assertion returns early.
    ~HeadlessWeston()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            if (WaitFor(pid, 10s) == -1)
                ::kill(pid, SIGKILL);
        }
    }
};

bool QtHasWayland()
{
    // Only these three plugin folders are checked; a Qt installed elsewhere reports false and the
    // test skips.
    for (const char* dir : {"/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms", "/usr/lib/aarch64-linux-gnu/qt6/plugins/platforms",
             "/usr/lib/qt6/plugins/platforms"})
        if (std::filesystem::exists(std::filesystem::path(dir) / "libqwayland-generic.so"))
            return true;
    return false;
}

// Reads a 4-byte big-endian number at `at`. In a PNG, the IHDR width sits at byte 16 and the
// height at byte 20 (after the 8-byte signature plus chunk length and type). For example, 00 00 04
// 00 gives 1024.
uint32_t PngSide(const std::string& png, size_t at)
{
    return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16
        | uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
}

// The number after "key": in the companion's JSON.
int64_t JsonNumber(const std::string& json, const std::string& key)
{
    // Returns -1 when the key is missing. The +3 skips the two quotes and the colon. For example,
    // with {"position":1234} and key "position", atoll starts 11 bytes after the opening quote and
    // reads 1234.
    const size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos)
        return -1;
    return std::atoll(json.c_str() + at + key.size() + 3);
}

}  // namespace

// Runs the reader under a headless 1024x640 weston in full screen, with three page-downs scripted
// through the screenshot variables. It checks that the picture fills the output, that the reading
// position advanced, and that full-screen mode was saved.
TEST_F(LumProgramTest, ReadsUnderAWaylandCompositorInFullScreen)
{
    if (LumiProgram().empty())
        GTEST_SKIP() << "the lumi program is not built beside the tests";
    if (std::system("command -v weston >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "weston (Debian package weston) is not installed";
    if (!QtHasWayland())
        GTEST_SKIP() << "Qt's Wayland platform (Debian package qt6-wayland) is not installed";
    const std::filesystem::path runtime = dir_.Path() / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    constexpr int kScreenWidth = 1024;
    constexpr int kScreenHeight = 640;
    // Declared before the reader starts, so its destructor ends the compositor after the reader
    // has been waited for.
    HeadlessWeston weston(runtime, kScreenWidth, kScreenHeight);
    if (!weston.Running(runtime))
        GTEST_SKIP() << "weston could not start its headless back end";

    const std::filesystem::path home = dir_.Path() / "home";
    const std::filesystem::path source = dir_.Path() / "book.txt";
    {
        std::ofstream out(source, std::ios::binary);
        for (int i = 0; i < 600; ++i)
            out << "Line " << i << " of a book read under a compositor that places its windows itself.\r\n";
    }
    const LumiRun import = RunLumi(dir_.Path(), {"import", "--home", home.string(), source.string()});
    ASSERT_EQ(import.exitCode, 0) << import.err;
    const std::filesystem::path book = import.out.substr(0, import.out.find('\n'));
    // The position stored at import, read from the companion's dump; -1 if the key is missing.
    const int64_t start = JsonNumber(RunLumi(dir_.Path(), {"dump", book.string()}).out, "position");

    const std::filesystem::path shot = dir_.Path() / "shot.png";
    // libwayland-client keeps a few proxies to the end of the process; a
    // sanitized build would report them as leaks of the reader.
    const std::filesystem::path suppressions = dir_.Path() / "lsan.supp";
    // The temporary stream flushes and closes at the end of the statement, so the file is complete
    // before the reader starts.
    std::ofstream(suppressions) << "leak:libwayland-client.so\n";
    // LUM_SCREENSHOT_BOOK takes the file name only, as lastBook does.
    const pid_t reader = StartReader({{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", weston.socket},
        {"LSAN_OPTIONS", "suppressions=" + suppressions.string()},
        {"XDG_RUNTIME_DIR", runtime.string()}, {"LUMISCRIPTORIUM_HOME", home.string()},
        {"LUM_SCREENSHOT", shot.string()}, {"LUM_SCREENSHOT_DELAY_MS", "4000"},
        {"LUM_SCREENSHOT_BOOK", book.filename().string()}, {"LUM_SCREENSHOT_FULLSCREEN", "1"},
        {"LUM_SCREENSHOT_PAGEDOWNS", "3"}});
    ASSERT_GT(reader, 0);
    // It starts, reads and closes the normal way after its picture.
    ASSERT_EQ(WaitFor(reader, 120s), 0);
    const std::string png = ReadTextFile(shot);
    // Both sides lie within the first 24 bytes (16 to 23), so anything shorter can't be measured.
    ASSERT_GT(png.size(), 24u) << "no picture of the window";
    // The compositor's full-screen state gave the window the whole output.
    EXPECT_EQ(PngSide(png, 16), uint32_t(kScreenWidth));
    EXPECT_EQ(PngSide(png, 20), uint32_t(kScreenHeight));
    // Three pages down were read and saved as the reading position (a new
    // book starts at its text).
    ASSERT_GT(start, 0);
    // Read again after the reader has exited, so it reflects the position saved on closing.
    const int64_t after = JsonNumber(RunLumi(dir_.Path(), {"dump", book.string()}).out, "position");
    EXPECT_GT(after, start);
    LumOptions options;
    LumInterfaceLanguage language;
    LumConfiguration configuration(options, language);
    ASSERT_EQ(configuration.Load(home.u16string() + u"/Global.cfg"), ConfigurationLoad::Loaded);
    // The saved placement records full-screen mode for the next start.
    EXPECT_EQ(configuration.placement.mode, int32_t(WindowMode::FullScreen));
}
