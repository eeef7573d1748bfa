/*
 * Builds contents rows from the imported headings and finds the row that a text position falls
 * under. Build sorts its own copy of the headings by paragraph. It reads each paragraph's start
 * and end from the text's paragraph table and takes an excerpt bounded by kTextLength.
 * RowAtOrBefore runs a binary search over the rows' offsets, so it depends on the rows being in
 * ascending offset order.
 */
#include "layout/LumContents.h"

#include "layout/LumBookmarkExcerpt.h"

#include <algorithm>

namespace LumContents {

std::vector<LumContentsRow> Build(LumBookText& text, std::vector<LumHeading> headings)
{
    std::sort(headings.begin(), headings.end(),
        [](const LumHeading& a, const LumHeading& b) { return a.paragraph < b.paragraph; });
    const std::vector<uint32_t>& index = text.ParagIndex();
    std::vector<LumContentsRow> rows;
    rows.reserve(headings.size());
    for (const LumHeading& heading : headings) {
        // The record tree is outside input: a paragraph number past the
        // table, or one given twice, adds no row.
        if (uint64_t(heading.paragraph) + 1 >= index.size())
            continue;
        // Sorting puts repeated paragraph numbers side by side, so comparing with the last row
        // added is enough to drop them.
        if (!rows.empty() && rows.back().paragraph == heading.paragraph)
            continue;
        const uint32_t start = index[heading.paragraph];
        // The paragraph ends where the next table entry starts; the +1 bounds check above keeps
        // this read inside the table.
        const uint32_t end = index[heading.paragraph + 1];
        rows.push_back({heading.paragraph, start, LumBookmarkExcerpt::Read(text, start, end, kTextLength)});
    }
    return rows;
}

int RowAtOrBefore(const std::vector<LumContentsRow>& rows, uint32_t position)
{
    // upper_bound finds the first row that starts after position, and the row before it is the
    // answer. For offsets 0, 500 and 900, position 500 finds index 2, so the result is 1. Before
    // the first row, the result is -1.
    const auto after = std::upper_bound(rows.begin(), rows.end(), position,
        [](uint32_t p, const LumContentsRow& row) { return p < row.offset; });
    return int(after - rows.begin()) - 1;
}

}  // namespace LumContents
