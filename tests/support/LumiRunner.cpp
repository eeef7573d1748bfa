/*
 * Runs the lumi program through the shell and captures what it prints. RunLumi builds one command
 * line from the environment text, the quoted program path and the quoted arguments, redirects
 * output and error into two files in the scratch folder, waits through std::system, then reads
 * both files back.
 */
#include "support/LumiRunner.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

std::filesystem::path LumiProgram()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    // Two parent_path steps go from the test executable's file to the folder above the one it sits
    // in.
    const std::filesystem::path program = self.parent_path().parent_path() / "tools" / "lumi" / "lumi";
    return std::filesystem::exists(program) ? program : std::filesystem::path();
}

// Wraps the text in single quotes; each quote inside becomes '\'' (close, escaped quote, reopen),
// so it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& arg)
{
    std::string out = "'";
    for (char c : arg)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string ReadTextFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

LumiRun RunLumi(const std::filesystem::path& scratch, const std::vector<std::string>& args,
    const std::string& environment)
{
    std::string command = environment + " " + ShellQuote(LumiProgram().string());
    for (const std::string& arg : args)
        command += " " + ShellQuote(arg);
    const std::filesystem::path out = scratch / "lumi-out.txt";
    const std::filesystem::path err = scratch / "lumi-err.txt";
    command += " >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string()) + " </dev/null";
    const int status = std::system(command.c_str());
    LumiRun run;
    // A run ended by a signal has no exit code and reports -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadTextFile(out);
    run.err = ReadTextFile(err);
    return run;
}
