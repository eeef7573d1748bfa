#pragma once
// Converts a decoded text into a book file: scans the source lines, finds
// the paragraphs, writes the items, the two tables, the header and the text
// digest, builds the fresh records and detects headings.
#include <cstdint>
#include <string>
#include <string_view>

class LumCharSource;
class LumProgressSink;

// The largest book file that may be written: every offset in a book must
// be readable through LumFile, which reads the first 2 GiB of a file.
inline constexpr int64_t kBookSizeLimit = int64_t(1) << 31;

enum class LumWriteResult {
    Written,
    // The source is larger than LumFile can read, or the book would pass
    // the request's size limit; nothing was written.
    TooLarge,
    // The source holds no character above U+0020 (an empty file, only
    // white space, HTML that is all markup); nothing was written. Such a
    // book could show nothing, and one without lines is not even a valid
    // book file that the library could list or delete.
    NoText,
};

struct LumWriteRequest {
    // Every source line starts a paragraph ("Every line is a new paragraph").
    bool everyLineParagraph = false;
    std::u16string bookPath;
    // Size of the source file as the user knows it (RecSourceSize; -1 when
    // unknown) and its name without folder (RecSourceName).
    int64_t sourceSize = 0;
    std::u16string sourceName;
    // The largest book file that may be written.
    int64_t sizeLimit = kBookSizeLimit;
    // The text area is written and digested on a second thread while the
    // next items are encoded. Off, or when no thread can be started, all of
    // it happens on the caller's thread; the book is the same byte for byte.
    bool secondThread = true;
};

class LumBookWriter {
public:
    // A book being written carries this after its name until it is done.
    static constexpr std::u16string_view kPartSuffix = u".part";

    // Book files are written through 1 MiB clusters, three of them: the
    // text area leaves them in few large writes.
    static constexpr int kClusterBits = 20;
    static constexpr int kClusterCount = 3;

    // The source is read twice from position 0. Progress runs to 4 times
    // the source's size: the scan, the items (two shares), the headings.
    // An I/O failure removes the partly written book and raises IoFailure.
    // The book appears under its name only once it is complete.
    static LumWriteResult WriteBook(LumCharSource& source, const LumWriteRequest& request, LumProgressSink* progress);
};
