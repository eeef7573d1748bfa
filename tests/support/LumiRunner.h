#pragma once
// Runs the companion program the way a user does, from the build folder
// beside the test executables, with its output captured.
#include <filesystem>
#include <string>
#include <vector>

struct LumiRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// <build>/tools/lumi/lumi, or an empty path when it has not been built.
std::filesystem::path LumiProgram();

// Runs the program with `args`; `environment` ("NAME=value ...", values
// quoted with ShellQuote) comes before it on the command line. Standard
// output and error pass through files in `scratch`; standard input is
// empty.
LumiRun RunLumi(const std::filesystem::path& scratch, const std::vector<std::string>& args,
    const std::string& environment = "");

// The argument quoted for the shell.
std::string ShellQuote(const std::string& arg);
// The whole file as bytes; empty when it cannot be read.
std::string ReadTextFile(const std::filesystem::path& path);
