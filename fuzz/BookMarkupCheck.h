#pragma once
// Reads what an e-book reader made of a fuzz input the way the import
// does: through the HTML decoder with the e-book rules. The decoder must
// end, advance on every call, and never give more units than the markup
// has bytes (positions count units up to the source's size). One pass is
// enough: the decoder on arbitrary markup is the html target's work, and
// the readers' own parsing is what these targets are for.
#include "books/LumHtmlDecoder.h"
#include "books/LumPlainDecoder.h"
#include "books/SourceKind.h"
#include "storage/LumFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

inline void CheckBookMarkup(const std::string& markup)
{
    const auto check = [](bool condition) {
        if (!condition)
            std::abort();
    };
    static const int fd = memfd_create("book_markup", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0)
        return;
    if (!markup.empty() && pwrite(fd, markup.data(), markup.size(), 0) != ssize_t(markup.size()))
        return;
    LumFile file;
    file.Attach(dup(fd), 16, 2);
    LumPlainDecoder plain;
    plain.Attach(&file);
    plain.SetCodePage(kBookTextCodePage);
    LumHtmlDecoder html(plain);
    html.SetBookMarkup(true);
    int64_t position = 0;
    int64_t calls = 0;
    while (position < html.Size()) {
        const int64_t before = position;
        html.DecodeHtml(position);
        check(position > before);
        check(++calls <= html.Size() + 1);
    }
    check(int64_t(html.DecodedLength()) <= html.Size());
    html.Reset();
}
