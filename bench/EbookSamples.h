/*
 * Builds one deterministic book with MakeText and renders those same chapters into each format, so
 * every benchmark side reads identical words. PlainText, Fb2 and Mobi return the file's bytes for
 * WriteFile to store, while WriteEpub writes its ZIP straight to a path. Pdf takes only a page
 * count and draws its own words from its own generator, not from the chapters. TextBytes gives the
 * size of the generated text that results are measured against. Every write or archive failure
 * ends the process with std::abort, so no benchmark runs on a partial file.
 */
#pragma once
// Generated books for the e-book benchmarks: one text of chapters and
// paragraphs, written as a plain UTF-8 text, an EPUB (ZIP through
// libarchive), an FB2, an uncompressed MOBI 6 and a PDF of Helvetica pages.
// The MOBI and PDF files are put together here from their published
// layouts, with only the fields their readers need.
#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace ebook_samples {

// One heading and its paragraphs. Each paragraph is a single line of words with no newline in it,
// and every writer emits the title first and then the paragraphs in order.
struct Chapter {
    std::string title;
    std::vector<std::string> paragraphs;
};

// None of these words contains '<', '&' or a quote, so the XML writers insert text without
// escaping. The Cyrillic words take two bytes a letter in UTF-8, so byte counts run well ahead of
// letter counts.
inline const char* const kWords[] = {"и", "в", "не", "он", "на", "я", "что", "тот", "быть", "с", "а", "весь", "это",
    "как", "она", "по", "но", "они", "к", "у", "ты", "из", "мы", "за", "вы", "так", "же", "от", "сказать", "этот",
    "который", "мочь", "человек", "о", "один", "еще", "бы", "такой", "только", "себя", "свое", "какой", "когда", "уже",
    "для", "вот", "кто", "да", "говорить", "год", "знать", "мой", "до", "или", "если", "время", "рука", "нет", "самый",
    "ни", "стать", "большой", "даже", "другой", "наш", "свой", "ну", "под", "где", "дело", "есть", "сам", "book",
    "river", "house", "window", "evening", "letter", "garden", "road", "morning", "winter"};

// Chapters of a few hundred paragraphs of a few sentences each, until the
// text reaches `bytes` of UTF-8.
inline std::vector<Chapter> MakeText(size_t bytes)
{
    // A fixed seed, so every run and every format gets the same book.
    std::mt19937 rng(15);
    std::vector<Chapter> chapters;
    size_t total = 0;
    while (total < bytes) {
        Chapter chapter{"Глава " + std::to_string(chapters.size() + 1), {}};
        // The paragraph loop also stops on the byte budget, so the last chapter usually has fewer
        // than 300 paragraphs.
        for (int p = 0; p < 300 && total < bytes; ++p) {
            std::string paragraph;
            // Between 2 and 6 sentences a paragraph; below, between 4 and 15 words a sentence.
            const size_t sentences = 2 + rng() % 5;
            for (size_t s = 0; s < sentences; ++s) {
                const size_t words = 4 + rng() % 12;
                for (size_t w = 0; w < words; ++w) {
                    // A space goes before every word but the paragraph's first, including the
                    // first word of a later sentence, because the previous sentence's mark stays
                    // attached to its last word.
                    if (!paragraph.empty())
                        paragraph += ' ';
                    paragraph += kWords[rng() % std::size(kWords)];
                }
                // About one sentence in four ends in '?'.
                paragraph += rng() % 4 == 0 ? "?" : ".";
            }
            // Counts one byte for a newline. Titles are not counted here, and the loop ends as
            // soon as total reaches bytes, so the counted paragraph text overshoots by less than
            // one paragraph.
            total += paragraph.size() + 1;
            chapter.paragraphs.push_back(std::move(paragraph));
        }
        chapters.push_back(std::move(chapter));
    }
    return chapters;
}

// Sums each title and paragraph plus one byte. PlainText writes two newlines after each, so that
// file is one byte per item larger than this figure.
inline size_t TextBytes(const std::vector<Chapter>& chapters)
{
    size_t bytes = 0;
    for (const Chapter& chapter : chapters) {
        bytes += chapter.title.size() + 1;
        for (const std::string& paragraph : chapter.paragraphs)
            bytes += paragraph.size() + 1;
    }
    return bytes;
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    // Aborts on a failed open, a short write or a failed close. The || short-circuit keeps fwrite
    // from running when fopen returned null.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        std::abort();
}

// Chapters parted by empty lines, as a plain text would be.
inline std::string PlainText(const std::vector<Chapter>& chapters)
{
    std::string text;
    for (const Chapter& chapter : chapters) {
        // For example, a chapter "Глава 1" with paragraphs P1 and P2 becomes "Глава
        // 1\n\nP1\n\nP2\n\n".
        text += chapter.title + "\n\n";
        for (const std::string& paragraph : chapter.paragraphs)
            text += paragraph + "\n\n";
    }
    return text;
}

inline std::string ChapterXhtml(const Chapter& chapter)
{
    // The chapter title appears twice, once as the document title and once as the h1 heading.
    std::string xhtml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
                        "<head><title>"
        + chapter.title + "</title></head>\n<body>\n<h1>" + chapter.title + "</h1>\n";
    for (const std::string& paragraph : chapter.paragraphs)
        xhtml += "<p>" + paragraph + "</p>\n";
    return xhtml + "</body></html>\n";
}

inline void AddMember(struct archive* zip, const std::string& name, const std::string& data)
{
    struct archive_entry* entry = archive_entry_new();
    // The size must be set before archive_write_header, which writes the member's header from the
    // entry.
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, la_int64_t(data.size()));
    // Any header error or short data write aborts instead of leaving a broken book behind.
    if (archive_write_header(zip, entry) != ARCHIVE_OK
        || archive_write_data(zip, data.data(), data.size()) != la_ssize_t(data.size()))
        std::abort();
    archive_entry_free(entry);
}

inline void WriteEpub(const std::string& path, const std::vector<Chapter>& chapters)
{
    struct archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    if (archive_write_open_filename(zip, path.c_str()) != ARCHIVE_OK)
        std::abort();
    // The mimetype member is written first, because EPUB expects it as the archive's first entry.
    AddMember(zip, "mimetype", "application/epub+zip");
    AddMember(zip, "META-INF/container.xml",
        "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
        "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
        "</rootfiles></container>");
    std::string manifest;
    std::string spine;
    // Chapter i gets the id "c" followed by i. That id serves as the manifest item id, the spine
    // reference and the member name OEBPS/ci.xhtml, and the spine lists chapters in reading order.
    for (size_t i = 0; i < chapters.size(); ++i) {
        const std::string id = "c" + std::to_string(i);
        manifest += "<item id=\"" + id + "\" href=\"" + id + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\"/>";
        AddMember(zip, "OEBPS/" + id + ".xhtml", ChapterXhtml(chapters[i]));
    }
    // The package document is added after the loop, because its manifest and spine strings are
    // built while the chapters are written.
    AddMember(zip, "OEBPS/content.opf",
        "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\"><metadata "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Benchmark Book</dc:title><dc:creator>Bench "
        "Writer</dc:creator></metadata><manifest>"
            + manifest + "</manifest><spine>" + spine + "</spine></package>");
    // Closing writes the ZIP's central directory. A failure there aborts, since the file would not
    // open.
    if (archive_write_close(zip) != ARCHIVE_OK)
        std::abort();
    archive_write_free(zip);
}

inline std::string Fb2(const std::vector<Chapter>& chapters)
{
    std::string fb2 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook "
                      "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description><title-info><author>"
                      "<first-name>Bench</first-name><last-name>Writer</last-name></author><book-title>Benchmark "
                      "Book</book-title></title-info></description><body>\n";
    for (const Chapter& chapter : chapters) {
        fb2 += "<section><title><p>" + chapter.title + "</p></title>\n";
        for (const std::string& paragraph : chapter.paragraphs)
            fb2 += "<p>" + paragraph + "</p>\n";
        fb2 += "</section>\n";
    }
    return fb2 + "</body></FictionBook>\n";
}

// Writes the low 16 bits of value big-endian at offset at, overwriting existing bytes. The string
// must already hold at + 2 bytes.
inline void Put16(std::string& out, size_t at, uint32_t value)
{
    out[at] = char(value >> 8);
    out[at + 1] = char(value);
}

// Same as Put16 for four bytes, most significant first; out needs at + 4 bytes.
inline void Put32(std::string& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = char(value >> (24 - 8 * i));
}

// Grows out by four bytes and fills them big-endian.
inline void Append32(std::string& out, uint32_t value)
{
    out.resize(out.size() + 4);
    Put32(out, out.size() - 4, value);
}

// A MOBI 6 book with uncompressed 4096-byte text records: a Palm database
// header, record 0 (PalmDOC header, MOBI header, EXTH with author and
// title, the full name) and the text records.
inline std::string Mobi(const std::vector<Chapter>& chapters)
{
    // One string for the whole book, with an h2 per chapter, one p per paragraph, and a page break
    // after each chapter.
    std::string markup = "<html><head><guide></guide></head><body>";
    for (const Chapter& chapter : chapters) {
        markup += "<h2>" + chapter.title + "</h2>";
        for (const std::string& paragraph : chapter.paragraphs)
            markup += "<p>" + paragraph + "</p>";
        markup += "<mbp:pagebreak/>";
    }
    markup += "</body></html>";
    constexpr size_t kRecordSize = 4096;
    // Rounds up. For example, 10,000,001 bytes of markup gives 2442 records, the last holding only
    // the remainder.
    const size_t textRecords = (markup.size() + kRecordSize - 1) / kRecordSize;
    const std::string name = "Benchmark Book";

    constexpr uint32_t kNone = 0xFFFFFFFF;
    // A 16-byte PalmDOC header followed by a 232-byte MOBI header. Every field stays zero unless
    // it is set below.
    std::string record0(16 + 232, '\0');
    Put16(record0, 0, 1);  // no compression
    // Offsets 4, 8 and 10 hold the text length, the number of text records and the record size.
    Put32(record0, 4, uint32_t(markup.size()));
    Put16(record0, 8, uint32_t(textRecords));
    Put16(record0, 10, kRecordSize);
    record0.replace(16, 4, "MOBI");
    // Written as consecutive words from offset 20. The first is 232, matching the MOBI header
    // length allocated above.
    const uint32_t header[] = {232, 2, 65001, 15, 6};
    for (size_t i = 0; i < std::size(header); ++i)
        Put32(record0, 20 + 4 * i, header[i]);
    for (size_t at = 40; at < 80; at += 4)
        Put32(record0, at, kNone);  // no dictionary indexes
    // The record index just past the last text record, since record 0 comes before them.
    Put32(record0, 80, uint32_t(textRecords + 1));
    Put32(record0, 92, 9);
    Put32(record0, 104, 6);
    Put32(record0, 108, kNone);
    Put32(record0, 128, 0x40);  // EXTH follows
    for (const size_t at : {164, 168, 200, 208, 224, 232, 236, 244})
        Put32(record0, at, kNone);
    // Offsets 192 and 194 get 1 and textRecords, the indexes of the first and last text record.
    Put16(record0, 192, 1);
    Put16(record0, 194, uint32_t(textRecords));
    Put32(record0, 196, 1);

    // Worked size: "Bench Writer" makes a record of 8 + 12 = 20 bytes and the 14-byte name one of
    // 22, so the body is 42 bytes, padded to 44, and the EXTH length is 12 + 44 = 56.
    std::string exth = "EXTH";
    const std::vector<std::pair<uint32_t, std::string>> records = {{100, "Bench Writer"}, {503, name}};
    std::string body;
    for (const auto& [type, value] : records) {
        Append32(body, type);
        Append32(body, uint32_t(8 + value.size()));
        body += value;
    }
    // Pads the body to a multiple of four. The length written below includes the padding.
    while (body.size() % 4 != 0)
        body += '\0';
    Append32(exth, uint32_t(12 + body.size()));
    Append32(exth, uint32_t(records.size()));
    exth += body;
    record0 += exth;
    // The full name starts right after the EXTH block, so its offset is the record's size at this
    // point. In the example that is 248 + 56 = 304.
    Put32(record0, 84, uint32_t(record0.size()));
    Put32(record0, 88, uint32_t(name.size()));
    // The name is followed by four zero bytes.
    record0 += name + std::string(4, '\0');

    std::vector<std::string> recordData = {record0};
    for (size_t i = 0; i < textRecords; ++i)
        recordData.push_back(markup.substr(i * kRecordSize, kRecordSize));
    // The 78-byte Palm database header, with the book name at its start and the remaining bytes
    // zero.
    std::string file(78, '\0');
    file.replace(0, name.size(), name);
    file.replace(60, 8, "BOOKMOBI");
    // The record count includes record 0.
    Put16(file, 76, uint32_t(recordData.size()));
    // The first record starts after the header, one 8-byte list entry per record and two zero
    // bytes. With 2443 records that is 78 + 19544 + 2 = 19624.
    size_t offset = 78 + 8 * recordData.size() + 2;
    for (size_t i = 0; i < recordData.size(); ++i) {
        Append32(file, uint32_t(offset));
        // The second word of each entry is 2 * i, different for every record.
        Append32(file, uint32_t(2 * i));
        offset += recordData[i].size();
    }
    // These are the two zero bytes already counted in the starting offset.
    file += std::string(2, '\0');
    for (const std::string& record : recordData)
        file += record;
    return file;
}

// A PDF of `pages` pages of Helvetica lines, 45 lines a page, an empty
// line between paragraphs, with title and author in its information.
inline std::string Pdf(int pages)
{
    // This has its own seed and word list; the PDF does not use the chapters.
    std::mt19937 rng(500);
    const char* const latin[] = {"the", "of", "and", "to", "in", "a", "that", "was", "his", "with", "for", "as",
        "river", "house", "window", "evening", "letter", "garden", "road", "morning", "winter", "book"};
    std::vector<std::string> objects;
    // Objects get number i + 1 in push order: 1 catalog, 2 pages, 3 font, 4 info, then page p as 5
    // + 2p with its content as 6 + 2p. For example, page 0 is object 5 and its stream is object 6,
    // which matches the Kids list and the Contents reference.
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int p = 0; p < pages; ++p)
        kids += std::to_string(5 + 2 * p) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    objects.push_back("<< /Title (Benchmark Book) /Author (Bench Writer) >>");
    for (int p = 0; p < pages; ++p) {
        // 10-point F1 with 13-point leading, starting at 72, 780. Each T* moves down 13 points, so
        // the 45th line sits at 780 - 44 * 13 = 208.
        std::string content = "BT /F1 10 Tf 13 TL 72 780 Td\n";
        for (int line = 0; line < 45; ++line) {
            // About one line in six is left empty, which marks a paragraph break.
            if (rng() % 6 == 0) {
                content += "T*\n";
                continue;
            }
            std::string text;
            // Adds words until the line reaches at least 70 characters. These words contain no
            // parentheses or backslashes, so they go into the PDF string unescaped.
            while (text.size() < 70)
                text += std::string(text.empty() ? "" : " ") + latin[rng() % std::size(latin)];
            content += "(" + text + ") Tj T*\n";
        }
        content += "ET\n";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R "
                          ">> >> /Contents "
            + std::to_string(6 + 2 * p) + " 0 R >>");
        // Length is exactly the content's size, including the trailing newline after ET.
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    }
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Each object's byte offset is recorded before its "N 0 obj" line, as the cross-reference
        // table requires.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // The table starts with the free entry for object 0, so its count and /Size are objects + 1.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        char entry[24];
        // Each entry is exactly 20 bytes (10 digits, space, 5 digits, space, n, space, newline).
        // The 24-byte buffer leaves room for the terminator.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    // startxref gives the byte offset of the xref keyword recorded above.
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R /Info 4 0 R >>\nstartxref\n"
        + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace ebook_samples
