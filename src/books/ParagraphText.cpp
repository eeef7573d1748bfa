/*
 * Reads the items between start and end, joining text runs with one space wherever any other item
 * came between them, and passes on whether the reader found damage.
 */
#include "books/ParagraphText.h"

#include "books/LumItemReader.h"

LumParagraphText ParagraphText(LumFile& file, uint32_t start, uint32_t end)
{
    LumParagraphText result;
    LumItemReader reader(file, start, end);
    LumTextItem item;
    bool separated = false;
    while (reader.Next(item)) {
        if (item.kind != LumItemKind::TextRun) {
            separated = true;
            continue;
        }
        std::u16string_view run = item.Text();
        if (run.front() == u'\t')
            run.remove_prefix(1);
        if (run.empty())
            continue;
        // No space goes before the first run, and a run holding only the TAB leaves the separation
        // pending.
        if (separated && !result.text.empty())
            result.text += u' ';
        result.text += run;
        separated = false;
    }
    result.damaged = reader.Damaged();
    return result;
}
