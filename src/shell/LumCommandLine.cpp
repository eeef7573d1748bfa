/*
 * Splits argv into the requested action, the file arguments and the arguments meant for Qt,
 * stopping at the first help, version or usage error. Parse walks the arguments once: non-options,
 * and everything after "--", become files, while each option is looked up in the Qt table through
 * FindQtOption and BareName and copied, with any separate value, into the Qt list. UsageText and
 * VersionText build the texts printed for the Help and Version actions.
 */
#include "shell/LumCommandLine.h"

#include "view/LumVersion.h"

#include <array>
#include <string_view>

namespace {

// Qt's own options, as its application object understands them, and
// whether each takes the next argument as its value. The program passes
// them on rather than refusing what a Qt user may rightly type.
struct QtOption {
    std::string_view name;
    bool takesValue;
};
constexpr std::array kQtOptions{
    QtOption{"platform", true},
    QtOption{"platformpluginpath", true},
    QtOption{"platformtheme", true},
    QtOption{"plugin", true},
    QtOption{"qwindowgeometry", true},
    QtOption{"geometry", true},
    QtOption{"qwindowtitle", true},
    QtOption{"title", true},
    QtOption{"qwindowicon", true},
    QtOption{"icon", true},
    QtOption{"style", true},
    QtOption{"stylesheet", true},
    QtOption{"session", true},
    QtOption{"display", true},
    QtOption{"name", true},
    QtOption{"reverse", false},
    QtOption{"widgetcount", false},
    QtOption{"nograb", false},
    QtOption{"dograb", false},
    QtOption{"sync", false},
};

// The option's name without its one or two leading dashes and without an
// attached "=value".
std::string_view BareName(std::string_view arg, bool& hasValue)
{
    // rfind("--", 0) == 0 tests for a "--" prefix, so "--style=x" loses two characters and
    // "-style" loses one.
    arg.remove_prefix(arg.rfind("--", 0) == 0 ? 2 : 1);
    const size_t equals = arg.find('=');
    // hasValue is reported so that the caller can refuse an attached value on an option that takes
    // none.
    hasValue = equals != std::string_view::npos;
    return hasValue ? arg.substr(0, equals) : arg;
}

const QtOption* FindQtOption(std::string_view arg, bool& hasValue)
{
    const std::string_view name = BareName(arg, hasValue);
    // A linear search over the table; the first entry whose name matches is returned.
    for (const QtOption& option : kQtOptions)
        if (option.name == name)
            return &option;
    return nullptr;
}

std::string ToNarrow(std::u16string_view text)
{
    // The version text is ASCII.
    std::string out;
    for (const char16_t c : text)
        out.push_back(char(c));
    return out;
}

}  // namespace

LumCommandLine LumCommandLine::Parse(int argc, const char* const* argv)
{
    LumCommandLine line;
    // Qt expects a program name first; this fixed name is used when argc is 0 or argv[0] is null.
    line.qtArguments_.push_back(argc > 0 && argv[0] != nullptr ? argv[0] : "lumiscriptorium");
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A lone "-" and any argument shorter than two characters count as files, as does every
        // argument once "--" has been seen.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            line.files_.emplace_back(arg);
            continue;
        }
        // The "--" itself goes into neither list.
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            // Help and Version return at once, so later arguments, bad options included, are never
            // checked; "x --help" gives Help with "x" already in the files.
            line.action_ = Action::Help;
            return line;
        } else if (arg == "--version") {
            line.action_ = Action::Version;
            return line;
        } else {
            bool hasValue = false;
            const QtOption* option = FindQtOption(arg, hasValue);
            // Refuses unknown names and an attached value on a flag, e.g. "-reverse=1"; "-style=x"
            // passes because style takes a value.
            if (option == nullptr || (hasValue && !option->takesValue)) {
                line.action_ = Action::UsageError;
                line.problem_ = "unknown option '" + std::string(arg) + "' (try 'lumiscriptorium --help')";
                return line;
            }
            // The option is kept as typed, its dashes and any "=value" included.
            line.qtArguments_.emplace_back(arg);
            if (option->takesValue && !hasValue) {
                // A value-taking option as the last argument, e.g. a trailing "-style", is an
                // error; otherwise the next argument is consumed even when it begins with '-'.
                if (i + 1 >= argc) {
                    line.action_ = Action::UsageError;
                    line.problem_ = "option '" + std::string(arg) + "' needs a value";
                    return line;
                }
                line.qtArguments_.emplace_back(argv[++i]);
            }
        }
    }
    // Reaching the end leaves the action at its default, Run.
    return line;
}

std::string LumCommandLine::UsageText()
{
    return "usage: lumiscriptorium [FILE...]\n"
           "       lumiscriptorium --help | --version\n"
           "\n"
           "Lumiscriptorium, a reader of long plain-text books.\n"
           "\n"
           "  FILE...     import these documents or archives into the library (the\n"
           "              import preview shows each text first) and open the first\n"
           "              book; a file the library already holds as a book (same\n"
           "              name and size) is opened without importing it again.\n"
           "              When the reader already runs on the same data folder,\n"
           "              the files are handed to it.\n"
           "  -h, --help  print this help and exit\n"
           "  --version   print the version and exit\n"
           "  --          the arguments after it are files, even when they begin\n"
           "              with '-'\n"
           "\n"
           "Qt's standard options (-platform, -style, -display ...) are accepted.\n"
           "\n"
           "The data folder (books, Global.cfg, Error.log) is $LUMISCRIPTORIUM_HOME,\n"
           "else $XDG_DATA_HOME/lumiscriptorium, else ~/.local/share/lumiscriptorium.\n"
           "'lumi help' lists the commands of the command-line companion.\n";
}

std::string LumCommandLine::VersionText()
{
    // The UTF-16 version text is narrowed one code unit per char.
    return "Lumiscriptorium " + ToNarrow(kLumVersionText) + "\n";
}
