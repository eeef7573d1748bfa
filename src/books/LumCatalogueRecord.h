#pragma once
// One child of the catalogue (record 0x0903 of the configuration): a
// library entry as it was at shutdown, so that the next start can take an
// unchanged book file from it instead of reading the file. The child's
// type is the entry's position, its payload the book's file name (UTF-16,
// no folder).
#include <cstdint>
#include <memory>
#include <string>

class LumBrowseFileObject;
class LumOpt;
class LumRecordView;
class LumRecordWriter;

class LumCatalogueRecord {
public:
    // Children of an entry's record.
    static constexpr uint32_t kSizeLow = 0;
    static constexpr uint32_t kSizeHigh = 1;
    static constexpr uint32_t kTimeLow = 2;
    static constexpr uint32_t kTimeHigh = 3;
    static constexpr uint32_t kPreview = 16;
    static constexpr uint32_t kSourceName = 32;
    static constexpr uint32_t kAuthor = 33;
    static constexpr uint32_t kTitle = 34;
    static constexpr uint32_t kSourceSize = 35;
    static constexpr uint32_t kSpecial = 36;

    // A book file's size and file time, as the folder listing gives them.
    struct FileStamp {
        int64_t size = 0;
        int64_t fileTime = 0;
    };

    // Stores the entry's cached values (source name, author, title, source
    // size, special, preview lines) under the record.
    static void Write(LumOpt& record, const LumBrowseFileObject& entry);
    // Stores the book file's size and file time.
    static void Stamp(LumOpt& record, int64_t size, int64_t fileTime);
    // The entry's whole record, serialised as the two above would build it
    // (a null stamp for a book whose file was not found): its position as
    // the type, the book's file name as the payload.
    static void Write(LumRecordWriter& out, uint32_t position, const LumBrowseFileObject& entry,
        const FileStamp* stamp);
    // One block of memory for the preview lines of every entry read from a
    // catalogue, instead of a block per entry: a large library's previews
    // are a hundred megabytes, and fresh memory costs a trap per page.
    struct PreviewStore {
        std::shared_ptr<char16_t[]> text;
        size_t size = 0;
        size_t used = 0;
    };

    // A new entry from the cached values of a serialised record, for the
    // book at bookPath; null when the record carries no stamp or another
    // one, since the file changed after the catalogue was written. The
    // preview goes into the store when there is one with room.
    static std::unique_ptr<LumBrowseFileObject> ReadUnchanged(const LumRecordView& record,
        const std::u16string& bookPath, const FileStamp& stamp, PreviewStore* store = nullptr);

    // The file time the catalogue stores: 100-nanosecond intervals since
    // 1601-01-01, from nanoseconds since 1970-01-01.
    static int64_t FileTimeFromUnixNs(int64_t ns);
};
