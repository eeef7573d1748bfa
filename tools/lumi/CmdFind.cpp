// lumi find BOOK PHRASE: every place of the phrase in the book, one per
// line as "offset percent excerpt", by the reader's own search rules (word
// by word, letter case and punctuation at word edges ignored). The offset
// is that of the text run holding the match's first word; the percentage is
// the place in the text as the bookmarks list shows it. Exit status 1 when
// the phrase does not occur.
#include "LumiBookArgument.h"
#include "LumiBookMessages.h"
#include "LumiCommand.h"

#include "books/LumBookFile.h"
#include "books/LumPercentText.h"
#include "layout/LumBookFileText.h"
#include "layout/LumBookmarkExcerpt.h"
#include "layout/LumFindText.h"
#include "platform/Utf.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

// An excerpt on a result line stops after whole runs past this length.
constexpr size_t kExcerptLength = 60;

int RunFind(const std::vector<std::string>& args)
{
    if (args.size() != 2)
        return LumiFail("usage: lumi find BOOK PHRASE");
    const std::string& name = args[0];
    LumBookFile book;
    const LumBookOpenResult result = book.Open(LumiBookPath(name), nullptr, LumBookAccess::ReadOnly);
    if (result != LumBookOpenResult::Opened)
        return LumiFail(name + ": " + LumiOpenFailureText(result));

    LumFindText find;
    find.SetSearchText(FromUtf8(args[1]));
    if (find.Words().empty())
        return LumiFail("the phrase has no word to search for (only blanks and punctuation)");
    LumBookFileText text(book);
    const uint32_t start = book.TextStart();
    const uint32_t end = book.TextEnd();
    if (!find.StartSearch(start, start, end))
        return 1;  // an empty text holds no phrase
    int matches = 0;
    for (std::optional<uint32_t> at = find.FindNext(text, nullptr); at; at = find.FindNext(text, nullptr)) {
        const std::u16string percent = LumPercentText::Text(LumPercentText::Tenths(*at, start, end), u'.');
        const std::string excerpt = LumiOneLine(LumBookmarkExcerpt::Read(text, *at, end, kExcerptLength));
        std::printf("%u %s %s\n", unsigned(*at), ToUtf8(percent).c_str(), excerpt.c_str());
        ++matches;
    }
    if (std::fflush(stdout) != 0)
        return LumiFail("could not write the results");
    return matches > 0 ? 0 : 1;
}

}  // namespace

static LumiCommand findCommand{"find", "BOOK PHRASE",
    "print every place of a phrase as 'offset percent excerpt' (exit 1: not found)", RunFind};
