#pragma once
// A contents list made from the headings the import detected: one row per
// heading paragraph, in book order, with the paragraph's start offset and
// the first words of the paragraph read like a bookmark's excerpt.
#include "books/LumBookFile.h"
#include "layout/LumBookText.h"

#include <cstdint>
#include <string>
#include <vector>

struct LumContentsRow {
    uint32_t paragraph = 0;
    uint32_t offset = 0;
    std::u16string text;
};

namespace LumContents {

// A row's text stops after whole runs once it holds this many characters.
inline constexpr size_t kTextLength = 120;

// Rows for the headings whose paragraph exists in the text's paragraph
// table, sorted by paragraph, each paragraph once.
std::vector<LumContentsRow> Build(LumBookText& text, std::vector<LumHeading> headings);

// The last row at or before `position`: the heading the reader is in; -1
// when the position lies before the first heading.
int RowAtOrBefore(const std::vector<LumContentsRow>& rows, uint32_t position);

}  // namespace LumContents
