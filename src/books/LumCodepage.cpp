/*
 * Fills and searches the code page list. Build rebuilds it with the two UTF-16 entries first and
 * the system catalogue after them, then finds the ANSI code page's position and takes that page as
 * the previous choice.
 */
#include "books/LumCodepage.h"

#include "platform/CodePageCatalog.h"
#include "platform/SystemCodePage.h"

void LumCodepage::Build(const ProgressCallback& progress)
{
    items_.clear();
    // Six spaces put the two UTF-16 entries visually apart from the
    // numbered ones in the fixed-width list.
    items_.push_back({kUnicode, 2, u"      (Unicode)"});
    items_.push_back({kUnicodeBigEndian, 2, u"      (Unicode Big Endian)"});
    // Entries keep the catalogue's order, and progress is reported after each one, so the last
    // call is (total, total).
    const auto& pages = CodePageCatalog::Instance().All();
    const int total = int(pages.size());
    for (int i = 0; i < total; ++i) {
        const CodePageInfo& info = pages[size_t(i)];
        items_.push_back({info.number, info.maxBytes, info.displayName});
        if (progress)
            progress(i + 1, total);
    }
    const int ansi = SystemAnsiCodePage();
    // This is -1 when the ANSI page is absent, while previousId_ still takes its number.
    ansiIndex_ = IndexOf(ansi);
    previousId_ = ansi;
}

const LumCodepageObject* LumCodepage::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return &items_[size_t(index)];
}

// A linear scan: if ids repeat, the first match wins.
int LumCodepage::IndexOf(int id) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[size_t(i)].id == id)
            return i;
    return -1;
}
