// lumi dump BOOK: the header, table sizes, digest checks and every record of
// a book file as JSON. It only reads, so it can describe a damaged book
// that the reader would refuse or repair.
#include "LumiCommand.h"
#include "LumiJsonWriter.h"

#include "books/LumBookHeader.h"
#include "books/LumBookRecords.h"
#include "platform/LittleEndian.h"
#include "platform/Utf.h"
#include "storage/IoFailure.h"
#include "storage/LumCrypt.h"
#include "storage/LumFile.h"
#include "storage/LumOpt.h"
#include "storage/WidePath.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kClusterBits = 20;
constexpr int kClusterCount = 5;

// Each flag starts false and is set only by the step that verifies it, so a skipped step counts as
// failed.
struct DumpChecks {
    bool headerConsistent = false;
    bool textDigest = false;
    bool recordDigest = false;
    bool tables = false;
    bool records = false;

    // Exit status 0 needs all five, so an inconsistent header alone fails the run because
    // WriteBody is then skipped.
    bool AllPassed() const { return headerConsistent && textDigest && recordDigest && tables && records; }
};

void WriteHeader(LumiJsonWriter& json, const LumBookHeader& header)
{
    // The raw fields are written even when IsConsistent rejects them, so a damaged header can
    // still be read.
    json.BeginObject("header");
    json.Bool("magic", header.magicMatches);
    json.Number("textStart", header.textStart);
    json.Number("paragTableOffset", header.paragTableOffset);
    json.Number("paragCount", header.paragCount);
    json.Number("lineTableOffset", header.lineTableOffset);
    json.Number("lineCount", header.lineCount);
    json.Number("recordOffset", header.recordOffset);
    json.EndObject();
}

void WriteNumberRecord(LumiJsonWriter& json, LumOpt& root, const char* key, uint32_t type)
{
    // A missing record is written as null rather than left out, so these keys are present in every
    // report.
    if (LumOpt* record = root.FindChild(type))
        json.Number(key, record->GetNumber());
    else
        json.Null(key);
}

void WriteTextRecord(LumiJsonWriter& json, LumOpt& root, const char* key, uint32_t type)
{
    if (LumOpt* record = root.FindChild(type))
        json.Text(key, record->GetWideText());
    else
        json.Null(key);
}

void WriteBookmarks(LumiJsonWriter& json, LumOpt& root)
{
    json.BeginArray("bookmarks");
    if (LumOpt* stored = root.FindChild(RecBookmarks)) {
        for (LumOpt* child = stored->First(); child != nullptr; child = stored->Next(child)) {
            json.BeginObject();
            json.Number("type", child->Type());
            // The payload holds a little-endian 32-bit signed offset in bytes 0..3, then the name
            // as 16-bit little-endian units.
            const uint8_t* p = child->Payload();
            const uint32_t size = child->PayloadSize();
            if (size >= 4)
                json.Number("offset", int32_t(Le32(p)));
            std::u16string name;
            // i + 1 < size stops before a lone last byte: with size 11, units come from 4, 6 and 8
            // and byte 10 is dropped; under 4 bytes the name is empty and no offset is written.
            for (uint32_t i = 4; i + 1 < size; i += 2)
                name.push_back(char16_t(Le16(p + i)));
            json.Text("name", name);
            json.EndObject();
        }
    }
    json.EndArray();
}

void WriteRecords(LumiJsonWriter& json, LumOpt& root)
{
    // These are the types written by name below; any other type under the root is listed by number
    // in otherRecordTypes.
    static const std::set<uint32_t> known = {RecPosition, RecPositionY, RecSourceSize, RecSourceName, RecAuthor,
        RecTitle, RecFormatting, RecProportional, RecBookmarks, RecHeadings};
    json.BeginObject("records");
    WriteNumberRecord(json, root, "position", RecPosition);
    WriteNumberRecord(json, root, "positionY", RecPositionY);
    WriteTextRecord(json, root, "sourceName", RecSourceName);
    WriteNumberRecord(json, root, "sourceSize", RecSourceSize);
    WriteTextRecord(json, root, "author", RecAuthor);
    WriteTextRecord(json, root, "title", RecTitle);
    WriteNumberRecord(json, root, "formatting", RecFormatting);
    WriteNumberRecord(json, root, "proportional", RecProportional);
    WriteBookmarks(json, root);
    if (LumOpt* headings = root.FindChild(RecHeadings)) {
        json.BeginArray("headings");
        // Each heading is written as a pair of its type and its number.
        for (LumOpt* child = headings->First(); child != nullptr; child = headings->Next(child))
            json.NumberPair(child->Type(), child->GetNumber());
        json.EndArray();
    } else {
        json.Null("headings");
    }
    json.BeginArray("otherRecordTypes");
    for (LumOpt* child = root.First(); child != nullptr; child = root.Next(child))
        if (known.count(child->Type()) == 0)
            json.Number({}, child->Type());
    json.EndArray();
    json.EndObject();
}

// Everything after a consistent header: digests, tables, records.
void WriteBody(LumiJsonWriter& json, LumFile& file, const LumBookHeader& header, DumpChecks& checks)
{
    const int64_t size = file.Size();
    const int64_t recordOffset = header.recordOffset;
    // VerifyDigest is negated because it returns false when the digest holds; the text check
    // starts at 0, with its digest at recordOffset - kDigestLength.
    checks.textDigest = !file.VerifyDigest(kDigestLength, kDigestPasses, TextSeed, 0, recordOffset - kDigestLength);
    // The size test keeps the record check from running when the file cannot hold a record area
    // and a digest in its last kDigestLength bytes.
    checks.recordDigest = size >= recordOffset + kDigestLength
        && !file.VerifyDigest(kDigestLength, kDigestPasses, RecordSeed, recordOffset, size - kDigestLength);
    json.BeginObject("digests");
    json.Bool("text", checks.textDigest);
    json.Bool("records", checks.recordDigest);
    json.EndObject();

    std::vector<uint32_t> parag;
    std::vector<uint32_t> lines;
    // Both tables must read, and the second is not tried when the first fails.
    checks.tables = header.ReadTable(file, header.paragTableOffset, header.paragCount, parag)
        && header.ReadTable(file, header.lineTableOffset, header.lineCount, lines);
    json.BeginObject("tables");
    json.Bool("valid", checks.tables);
    // Counts are printed minus one, so a table of n + 1 entries reports n.
    json.Number("paragraphs", int64_t(header.paragCount) - 1);
    json.Number("lines", int64_t(header.lineCount) - 1);
    // The text lies between textStart and the paragraph table.
    json.Number("textLength", int64_t(header.paragTableOffset) - header.textStart);
    json.EndObject();

    // A record area whose digest fails is not parsed: it could be anything.
    if (!checks.recordDigest) {
        json.Null("records");
        return;
    }
    LumOpt root;
    try {
        FileSource source(file, recordOffset);
        root.LoadFrom(source);
        // Set only after LoadFrom returns; an IoFailure leaves it false and the report shows null
        // records.
        checks.records = true;
    } catch (const IoFailure&) {
        json.Null("records");
        return;
    }
    WriteRecords(json, root);
}

} // namespace

static int RunDump(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return LumiFail("usage: lumi dump BOOK");
    const std::string& path = args[0];
    const FileHandle handle = WideOpenFile(FromUtf8(path), false);
    if (handle == kInvalidFileHandle)
        return LumiFail(path + ": cannot open the file");
    LumFile file;
    file.Attach(handle, kClusterBits, kClusterCount);
    const int64_t size = file.Size();
    // Zero-filled so that Parse has defined input; a file shorter than the header is refused by
    // the size test below, whatever Parse makes of it.
    LumBookHeader::Bytes bytes{};
    if (size >= LumBookHeader::kSize)
        file.Read(bytes.data(), LumBookHeader::kSize, 0);
    const LumBookHeader header = LumBookHeader::Parse(bytes);
    // Files over LumFile::kReadLimit are refused as well as short ones and those without the
    // magic.
    if (size < LumBookHeader::kSize || !header.magicMatches || size > LumFile::kReadLimit)
        return LumiFail(path + ": not a book file");

    DumpChecks checks;
    // The header is checked against the real file size.
    checks.headerConsistent = header.IsConsistent(size);
    LumiJsonWriter json;
    json.BeginObject();
    json.Text("file", FromUtf8(path));
    json.Number("size", size);
    WriteHeader(json, header);
    json.Bool("headerConsistent", checks.headerConsistent);
    if (checks.headerConsistent)
        WriteBody(json, file, header, checks);
    json.EndObject();
    // The whole report is written before the exit status is decided, so a failing book is still
    // described.
    std::fwrite(json.Result().data(), 1, json.Result().size(), stdout);
    std::fflush(stdout);
    if (!checks.AllPassed())
        return LumiFail(path + ": the book fails its checks (see the report)");
    return 0;
}

static LumiCommand dumpCommand{"dump", "BOOK", "describe a book file as JSON: header, tables, records, digests",
    RunDump,
    "  BOOK   a book file (*.book); it is only read, so a damaged book can be\n"
    "         described as well: the digest checks say what is wrong\n"
    "  Exit status 1 when the file is not a book or a digest does not hold.\n"};
