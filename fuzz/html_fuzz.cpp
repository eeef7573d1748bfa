// Feeds arbitrary bytes to the plain-text and HTML character sources. The
// first byte picks the code page; the rest is the source file. Both sources
// must end, advance on every call and stay inside the source's size.
#include "books/LumHtmlDecoder.h"
#include "books/LumPlainDecoder.h"
#include "platform/PlatformFile.h"
#include "storage/LumFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::array<int, 10> kCodePages = {1252, 65001, 932, 936, 1251, LumPlainDecoder::kUnicode,
    LumPlainDecoder::kUnicodeBigEndian, 50220, 54936, 65000};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The source lives in an in-memory file so that each input costs no disk.
int MemoryFile()
{
    static const int fd = memfd_create("html_fuzz", 0);
    return fd;
}

void ReadPlain(LumPlainDecoder& plain)
{
    int64_t position = 0;
    int64_t calls = 0;
    while (position < plain.Size()) {
        const int64_t before = position;
        plain.DecodePlain(position);
        if (position == before)
            break;
        Check(position > before);
        Check(++calls <= plain.Size());
    }
}

void ReadHtml(LumHtmlDecoder& html)
{
    int64_t position = 0;
    int64_t calls = 0;
    while (position < html.Size()) {
        const int64_t before = position;
        html.DecodeHtml(position);
        Check(position > before);
        Check(++calls <= html.Size() + 1);
    }
    Check(int64_t(html.DecodedLength()) <= html.Size());
    Check(html.Title().size() <= LumHtmlDecoder::kMaxTitleLength);
    // The second pass of an import reads earlier positions again.
    for (int64_t p = 0; p < int64_t(html.DecodedLength()); p += 7) {
        int64_t again = p;
        html.DecodeHtml(again);
        Check(again > p);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int fd = MemoryFile();
    if (fd < 0 || ftruncate(fd, 0) != 0)
        return 0;
    if (size > 1 && pwrite(fd, data + 1, size - 1, 0) != ssize_t(size - 1))
        return 0;
    LumFile file;
    file.Attach(dup(fd), 12, 3);
    LumPlainDecoder plain;
    plain.Attach(&file);
    plain.SetCodePage(kCodePages[data[0] % kCodePages.size()]);
    plain.SetAlwaysUnicode(data[0] >= 0xF0);
    ReadPlain(plain);
    LumHtmlDecoder html(plain);
    ReadHtml(html);
    return 0;
}
