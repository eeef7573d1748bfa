// lumi contents BOOK: the headings the import detected, in book order, one
// per line as "percent text", the list the reader's contents window shows.
// A book without headings prints nothing.
#include "LumiBookArgument.h"
#include "LumiBookMessages.h"
#include "LumiCommand.h"

#include "books/LumBookFile.h"
#include "books/LumPercentText.h"
#include "layout/LumBookFileText.h"
#include "layout/LumContents.h"
#include "platform/Utf.h"

#include <cstdio>
#include <string>

namespace {

int RunContents(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return LumiFail("usage: lumi contents BOOK");
    const std::string& name = args[0];
    LumBookFile book;
    const LumBookOpenResult result = book.Open(LumiBookPath(name), nullptr, LumBookAccess::ReadOnly);
    if (result != LumBookOpenResult::Opened)
        return LumiFail(name + ": " + LumiOpenFailureText(result));
    LumBookFileText text(book);
    for (const LumContentsRow& row : LumContents::Build(text, book.Headings())) {
        const int64_t tenths = LumPercentText::Tenths(row.offset, book.TextStart(), book.TextEnd());
        std::printf("%s %s\n", ToUtf8(LumPercentText::Text(tenths, u'.')).c_str(), LumiOneLine(row.text).c_str());
    }
    if (std::fflush(stdout) != 0)
        return LumiFail("could not write the headings");
    return 0;
}

}  // namespace

static LumiCommand contentsCommand{"contents", "BOOK", "print the headings as 'percent text' lines", RunContents};
