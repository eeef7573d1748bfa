/*
 * Tests the Palm DOC to text converter on databases built in memory by MakePdb. Convert writes
 * each database to a temporary file, runs ConvertPalmDoc and returns the output text, or an empty
 * string on failure. The cases cover the decoding codes, line-end handling, record tables that do
 * not fit, unreadable input and unwritable output, offsets past the end of the file, and shared
 * fixture files compared byte for byte.
 */
#include "formats/ConvertPalmDoc.h"
#include "platform/Utf.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Writes a big-endian 16-bit value at a fixed position; the buffer must already hold at + 2 bytes.
void PutU16BE(Bytes& out, size_t at, uint32_t v)
{
    out[at] = uint8_t(v >> 8);
    out[at + 1] = uint8_t(v);
}

void PutU32BE(Bytes& out, size_t at, uint32_t v)
{
    PutU16BE(out, at, v >> 16);
    PutU16BE(out, at + 2, v & 0xFFFF);
}

// A Palm database: the 78-byte header, the record table, record 0 (the
// Palm DOC header with compression type and text record count) and the
// given records.
Bytes MakePdb(uint16_t compression, uint16_t textRecords, const std::vector<Bytes>& records)
{
    // n counts record 0 as well. The buffer starts as the 78-byte header plus 8 bytes of table per
    // record, with the record count at offset 76.
    const size_t n = records.size() + 1;
    Bytes out(78 + 8 * n, 0);
    PutU16BE(out, 76, uint32_t(n));
    Bytes header(16, 0);
    PutU16BE(header, 0, compression);
    PutU16BE(header, 8, textRecords);
    std::vector<Bytes> all{header};
    all.insert(all.end(), records.begin(), records.end());
    for (size_t i = 0; i < n; ++i) {
        // Each record's offset is taken as the buffer size before the record is appended, so it
        // points at that record's own first byte. With one text record, record 0 starts at 94 and
        // record 1 at 110.
        PutU32BE(out, 78 + 8 * i, uint32_t(out.size()));
        out.insert(out.end(), all[i].begin(), all[i].end());
    }
    return out;
}

// Returns an empty string whenever status is a failure, so callers must check status to tell a
// failure apart from empty output.
std::string Convert(const TempDir& dir, const Bytes& pdb, LumStatus& status)
{
    WriteAllBytes(dir.Path() / "in.pdb", pdb);
    status = ConvertPalmDoc(dir.File("in.pdb"), dir.File("out.txt"));
    if (!status)
        return {};
    const Bytes out = ReadAllBytes(dir.Path() / "out.txt");
    return std::string(out.begin(), out.end());
}

struct DecodeCase {
    const char* what;
    uint16_t compression;
    uint16_t textRecords;
    std::vector<Bytes> records;
    std::string expected;
};

TEST(ConvertPalmDoc, DecodesTheCodesOfTheScheme)
{
    // Compression type 2 cases go through the decoder and type 1 cases are stored text. The
    // textRecords count decides which records count as text.
    const std::vector<DecodeCase> cases = {
        {"0xC0 and above: a space and the ASCII letter", 2, 1, {B("x\xC1y")}, "x Ay"},
        {"bytes 1 to 8 copy that many literal bytes", 2, 1, {B("\x03\x81\xC1\x0Dz")}, "\x81\xC1\nz"},
        {"a literal run cut by the record end copies what is left", 2, 1, {B("x\x08y")}, "xy"},
        {"a back-reference repeats the pattern", 2, 1, {B("ab\x80\x11")}, "ababab"},
        {"back-references reach into the previous record", 2, 2, {B("abcdef"), B("\x80\x30")}, "abcdefabc"},
        {"a back-reference before the start copies nothing", 2, 1, {B("\x80\x30z")}, "z"},
        {"a back-reference code at the record end is dropped", 2, 1, {B("ab\x80")}, "ab"},
        {"a lone CR becomes LF, CR LF stays one line end", 2, 1, {B("a\rb\r\nc\r")}, "a\nb\r\nc\n"},
        {"stored text keeps every byte", 1, 1, {B("\xC1\x80\xE9\x01")}, "\xC1\x80\xE9\x01"},
        {"records after the text records stay out", 2, 1, {B("text"), B("\x01\x02bookmark")}, "text"},
        {"a text count that does not fit reads every record", 2, 9, {B("one "), B("two")}, "one two"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        LumStatus status;
        const std::string out = Convert(dir, MakePdb(c.compression, c.textRecords, c.records), status);
        EXPECT_TRUE(status) << status.Detail();
        EXPECT_EQ(out, c.expected);
    }
}

TEST(ConvertPalmDoc, RefusesFilesWhoseRecordTableDoesNotFit)
{
    Bytes shortTable = MakePdb(2, 1, {B("abc")});
    // Claims 500 records, so the 8-byte table entries run far past the end of the file.
    PutU16BE(shortTable, 76, 500);
    Bytes outside = MakePdb(2, 1, {B("abc")});
    // Offset 86 is record 1's table entry; pointing it at the file size puts the first text record
    // just outside the file.
    PutU32BE(outside, 86, uint32_t(outside.size()));
    struct Case {
        const char* what;
        Bytes pdb;
    };
    const std::vector<Case> cases = {
        {"a single record holds no text", MakePdb(2, 1, {})},
        {"a record table running past the end", shortTable},
        {"a first text record outside the file", outside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        LumStatus status;
        EXPECT_EQ(Convert(dir, c.pdb, status), "");
        ASSERT_FALSE(status);
        EXPECT_EQ(status.Kind(), FailureKind::Damaged);
        // A failed conversion must leave no partial output file behind.
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.txt")) << "nothing is written";
    }
}

TEST(ConvertPalmDoc, FilesThatCannotBeReadOrWrittenFailAsInputOutput)
{
    TempDir dir;
    WriteAllBytes(dir.Path() / "ok.pdb", MakePdb(2, 1, {B("abc")}));
    // One call has missing input and the other a missing output folder; both must report Io with a
    // non-empty detail.
    for (const LumStatus& status : {ConvertPalmDoc(dir.File("missing.pdb"), dir.File("out.txt")),
             ConvertPalmDoc(dir.File("ok.pdb"), dir.File("no/such/folder/out.txt"))}) {
        ASSERT_FALSE(status);
        EXPECT_EQ(status.Kind(), FailureKind::Io);
        EXPECT_FALSE(status.Detail().empty());
    }
}

TEST(ConvertPalmDoc, ReadsNothingBeyondTheEndOfTheFile)
{
    // The second text record claims to start far beyond the file; it must
    // not turn into a flood of zero bytes.
    TempDir dir;
    Bytes pdb = MakePdb(2, 3, {B("abc"), B("def"), B("ghi")});
    // 78 + 8 * 3 is the table entry of record 3. The output must still begin with the first
    // record's text and stay shorter than the whole input file.
    PutU32BE(pdb, 78 + 8 * 3, 0x7FFFFF00u);
    LumStatus status;
    const std::string out = Convert(dir, pdb, status);
    EXPECT_TRUE(status);
    EXPECT_EQ(out.substr(0, 3), "abc");
    EXPECT_LT(out.size(), pdb.size());
}

TEST(ConvertPalmDoc, SharedFixturesComeOutAsTheirDecompressedText)
{
    const std::filesystem::path fixtures = FixturesDir();
    if (fixtures.empty())
        GTEST_SKIP() << "shared fixture folder not found (set LUM_FIXTURES)";
    const char* names[] = {"en.txt2pdbdoc", "en.txt2pdbdoc-stripped", "en.txt2pdbdoc-uncompressed", "ru.cp1251.txt2pdbdoc",
        "ru.cp1251.txt2pdbdoc-uncompressed", "en.calibre", "ru.cp1251.calibre"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::filesystem::path palm = fixtures / "docs" / "palm";
        TempDir dir;
        const LumStatus status = ConvertPalmDoc(FromUtf8((palm / (std::string(name) + ".pdb")).string()), dir.File("out.txt"));
        ASSERT_TRUE(status) << status.Detail();
        // Output is compared byte for byte with the fixture's .decompressed.txt, so the cp1251
        // text must pass through with no re-encoding.
        EXPECT_EQ(ReadAllBytes(dir.Path() / "out.txt"), ReadAllBytes(palm / (std::string(name) + ".decompressed.txt")));
    }
}

}  // namespace
