#pragma once
// The Windows code pages this system can convert, found once from the ICU
// converters that are installed. A code page is known by its Windows number
// everywhere in the program; ICU names appear only here and in the decoders.
#include "platform/CodePageInfo.h"

#include <string>
#include <vector>

class CodePageCatalog {
public:
    // Built on first use; safe to call from any thread.
    static const CodePageCatalog& Instance();

    // Every convertible code page from 16 to 65535, ascending by number.
    // UTF-16 (1200, 1201) is left out: the import offers it separately.
    const std::vector<CodePageInfo>& All() const { return pages_; }
    // The entry of a code page number, or nullptr when ICU cannot convert it.
    const CodePageInfo* Find(int number) const;

private:
    CodePageCatalog();
    std::vector<CodePageInfo> pages_;
};
