/*
 * Runs the heading candidate rule over each paragraph's items. Accepted paragraphs are recorded
 * under a fresh RecHeadings child, with progress reported as it goes.
 */
#include "books/DetectHeadings.h"

#include "books/LumBookRecords.h"
#include "books/LumHeadingCandidate.h"
#include "books/LumItemReader.h"
#include "books/LumProgress.h"
#include "storage/LumOpt.h"

int32_t HeadingWords(LumFile& file, uint32_t start, uint32_t end)
{
    LumItemReader reader(file, start, end);
    LumTextItem item;
    LumHeadingCandidate candidate;
    // Feeding stops at the paragraph's end or as soon as the candidate refuses an item.
    while (reader.Next(item) && candidate.Take(item.kind, item.Text())) {
    }
    return candidate.Words();
}

void FindHeadings(LumFile& file, LumOpt& node, const std::vector<uint32_t>& paragIndex, int64_t progressBase,
    int64_t progressSpan, LumProgress* progress)
{
    delete node.FindChild(RecHeadings);
    LumOpt* headings = node.AddChild(RecHeadings);
    const size_t entries = paragIndex.size();
    // paragIndex holds one entry more than there are paragraphs, so entries - 1 is the paragraph
    // count and is never zero inside the loop.
    for (size_t i = 0; i + 1 < entries; ++i) {
        if (progress != nullptr)
            progress->SetPosition(progressBase + int64_t(i) * progressSpan / int64_t(entries - 1));
        const int32_t words = HeadingWords(file, paragIndex[i], paragIndex[i + 1]);
        if (words > 0)
            headings->AddChild(uint32_t(i))->SetNumber(words);
    }
}
