// lumi text BOOK: the book's text as UTF-8, one paragraph per line, the
// words of a paragraph separated by single spaces, headings marked "# ".
#include "LumiCommand.h"
#include "LumiBookMessages.h"

#include "books/LumBookFile.h"
#include "books/BookText.h"
#include "platform/Utf.h"

#include <cstdio>
#include <string>

// Output is collected and written in chunks once it reaches 65536 bytes, instead of once per
// paragraph.
static constexpr size_t kFlushSize = 1 << 16;

static int RunText(const std::vector<std::string>& args)
{
    // Exactly one argument, the book, is accepted.
    if (args.size() != 1)
        return LumiFail("usage: lumi text BOOK");
    const std::string& path = args[0];
    LumBookFile book;
    const LumBookOpenResult result = book.Open(FromUtf8(path), nullptr, LumBookAccess::ReadOnly);
    if (result != LumBookOpenResult::Opened)
        return LumiFail(path + ": " + LumiOpenFailureText(result));

    std::string out;
    // The callback runs once per paragraph. WriteBookText returns false when the text area could
    // not be read to its end.
    const bool whole = WriteBookText(book, [&out](std::u16string_view text, bool heading) {
        if (heading)
            out += "# ";
        out += ToUtf8(text);
        out += '\n';
        if (out.size() >= kFlushSize) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    });
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Leftover output is written first. The flush result catches write errors that buffered fwrite
    // calls would not report.
    if (std::fflush(stdout) != 0)
        return LumiFail("could not write the text");
    // Text printed before the damage stays on stdout, and the exit status still reports the
    // failure.
    return whole ? 0 : LumiFail(path + ": the text area is damaged; the text stops there");
}

static LumiCommand textCommand{"text", "BOOK", "print a book's text, one paragraph per line, headings as '# '", RunText,
    "  BOOK   a book file (*.book); its text is printed as UTF-8, the words of\n"
    "         a paragraph separated by single spaces\n"};
