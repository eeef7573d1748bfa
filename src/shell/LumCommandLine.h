#pragma once
// The desktop program's command line:
//
//   lumiscriptorium [FILE...]      import the files and open the first book
//   lumiscriptorium --help | -h    print the usage and exit
//   lumiscriptorium --version      print the version and exit
//
// It is read before Qt starts, so --help and --version need no display.
// Qt's own options (-platform, -style, -display ...) pass through to the
// application object; any other option is refused with one line and the
// exit status 2, as is usual for a usage error.
#include <string>
#include <vector>

class LumCommandLine {
public:
    enum class Action { Run, Help, Version, UsageError };
    static constexpr int kUsageErrorStatus = 2;

    // argv[0] is the program name and is kept for Qt.
    static LumCommandLine Parse(int argc, const char* const* argv);

    Action Requested() const { return action_; }
    // The files as given (paths or file: URLs), in order.
    const std::vector<std::string>& Files() const { return files_; }
    // argv[0] and Qt's options with their values, for the application
    // object.
    const std::vector<std::string>& QtArguments() const { return qtArguments_; }
    // The one line of a usage error, without the program name.
    const std::string& Problem() const { return problem_; }

    static std::string UsageText();
    static std::string VersionText();

private:
    Action action_ = Action::Run;
    std::vector<std::string> files_;
    std::vector<std::string> qtArguments_;
    std::string problem_;
};
