/*
 * Sorts book files into e-book formats, hands each format to its own reader, trims the title and
 * author, writes the text to the working folder and maps failure kinds to message keys. Read wraps
 * ReadFormat. Plain FB2 is the only format read whole into memory here, capped at 256 MiB. EPUB
 * and compressed FB2 go through a ZIP member reader, while the MOBI and PDF readers take the path
 * itself.
 */
#include "formats/LumEbookImport.h"

#include "books/Trimmed.h"
#include "formats/EpubBook.h"
#include "formats/Fb2Book.h"
#include "formats/MobiBook.h"
#include "platform/PlatformFile.h"
#include "platform/ZipMemberReader.h"
#include "storage/IoFailure.h"
#include "storage/LumFile.h"
#include "storage/WidePath.h"

#include <algorithm>

namespace {

// Text files are written through 64 KiB clusters.
constexpr int kClusterBits = 16;
constexpr int kClusterCount = 2;
// An FB2 document, read whole into memory, may be this large.
constexpr int64_t kMaxFb2Size = int64_t(256) << 20;

// Upper-cases ASCII letters only, so ".epub" and ".Epub" both compare equal to ".EPUB"; every
// other character stays as it is.
std::u16string UpperExtension(const std::u16string& path)
{
    std::u16string extension = WideExtractFileExt(path);
    for (char16_t& c : extension) {
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    }
    return extension;
}

[[nodiscard]] LumResult<std::string> ReadWholeFile(const std::u16string& path, int64_t limit)
{
    const FileHandle handle = WideOpenFile(path, false);
    if (handle == kInvalidFileHandle)
        return Fail(FailureKind::Io, "the book cannot be opened");
    LumFile file;
    file.Attach(handle, kClusterBits, kClusterCount);
    try {
        const int64_t size = file.Size();
        // The size is checked before the buffer is allocated, so a file above the limit never
        // costs memory.
        if (size > limit)
            return Fail(FailureKind::TooLarge, "the book file is too large");
        std::string bytes(size_t(size), '\0');
        // Reads in 16 MiB steps so each count fits Read's uint32_t; a 40 MiB file takes three
        // reads of 16, 16 and 8 MiB.
        constexpr int64_t kStep = int64_t(1) << 24;
        for (int64_t done = 0; done < size; done += kStep) {
            const int64_t count = std::min(kStep, size - done);
            file.Read(bytes.data() + done, uint32_t(count), done);
        }
        return bytes;
    } catch (const IoFailure& failure) {
        return Fail(FailureKind::Io, failure.what());
    }
}

}  // namespace

std::optional<LumEbookFormat> LumEbookImport::FormatOf(const std::u16string& path)
{
    // Checked before the extension, so a name Fb2Book takes as compressed is never read as plain
    // FB2 or any other format.
    if (Fb2Book::IsCompressedName(path))
        return LumEbookFormat::CompressedFb2;
    const std::u16string extension = UpperExtension(path);
    if (extension == u".EPUB")
        return LumEbookFormat::Epub;
    if (extension == u".FB2")
        return LumEbookFormat::Fb2;
    if (extension == u".MOBI" || extension == u".AZW" || extension == u".AZW3")
        return LumEbookFormat::Mobi;
    // A ".PRC" or ".PDB" file that is not a Mobipocket database falls through to no format.
    if ((extension == u".PRC" || extension == u".PDB") && MobiBook::IsMobipocketDatabase(path))
        return LumEbookFormat::Mobi;
    if (extension == u".PDF")
        return LumEbookFormat::Pdf;
    return std::nullopt;
}

SourceKind LumEbookImport::KindOf(LumEbookFormat format)
{
    // PDF is the only format that gives page text; every other format gives book markup, and
    // TextExtension pairs them with ".TXT" and ".HTML" in the same way.
    return format == LumEbookFormat::Pdf ? SourceKind::PageText : SourceKind::BookMarkup;
}

std::u16string_view LumEbookImport::TextExtension(LumEbookFormat format)
{
    return format == LumEbookFormat::Pdf ? u".TXT" : u".HTML";
}

LumResult<LumEbookText> LumEbookImport::Read(LumEbookFormat format, const std::u16string& path,
    const PdfBook::PasswordPrompt& prompt, const PdfBook::PageProgress& progress)
{
    LumResult<LumEbookText> book = ReadFormat(format, path, prompt, progress);
    // Only a successful read is trimmed; a failure passes through unchanged.
    if (book) {
        book.Value().title = Trimmed(book.Value().title);
        book.Value().author = Trimmed(book.Value().author);
    }
    return book;
}

LumResult<LumEbookText> LumEbookImport::ReadFormat(LumEbookFormat format, const std::u16string& path,
    const PdfBook::PasswordPrompt& prompt, const PdfBook::PageProgress& progress)
{
    switch (format) {
    case LumEbookFormat::Epub:
        return EpubBook::Read(ZipMemberReader::FromFile(path));
    case LumEbookFormat::CompressedFb2:
        return Fb2Book::ReadCompressed(ZipMemberReader::FromFile(path));
    case LumEbookFormat::Fb2: {
        LumResult<std::string> document = ReadWholeFile(path, kMaxFb2Size);
        if (!document)
            return document.Failure();
        return Fb2Book::Read(document.Value());
    }
    case LumEbookFormat::Mobi:
        return MobiBook::Read(path);
    case LumEbookFormat::Pdf:
        return PdfBook::Read(path, prompt, progress);
    }
    // Reached only for a value outside the enum's named ones.
    return Fail(FailureKind::Unsupported, "unknown e-book format");
}

LumStatus LumEbookImport::WriteText(const std::u16string& path, const std::string& text)
{
    const FileHandle handle = WideCreateFile(path);
    if (handle == kInvalidFileHandle)
        return Fail(FailureKind::Io, "the book's text cannot be written to the working folder");
    LumFile out;
    out.Attach(handle, kClusterBits, kClusterCount);
    try {
        // Same 16 MiB steps as the reader; each chunk goes to the file offset equal to its
        // position in text.
        constexpr size_t kStep = size_t(1) << 24;
        for (size_t done = 0; done < text.size(); done += kStep)
            out.Write(text.data() + done, uint32_t(std::min(kStep, text.size() - done)), int64_t(done));
        // Close sits inside the try, so an I/O error it raises also becomes an Io failure.
        out.Close();
    } catch (const IoFailure& failure) {
        return Fail(FailureKind::Io, failure.what());
    }
    return LumStatus::Success();
}

std::string_view LumEbookImport::MessageKey(FailureKind kind)
{
    switch (kind) {
    case FailureKind::Io:
        return "TextBookUnreadable";
    case FailureKind::Damaged:
        return "TextBookDamaged";
    case FailureKind::Unsupported:
        return "TextBookUnsupported";
    case FailureKind::Encrypted:
        return "TextBookProtected";
    case FailureKind::TooLarge:
        return "TextBookTooLarge";
    case FailureKind::NoText:
        return "TextBookNoText";
    case FailureKind::Cancelled:
        // Cancelled falls through to an empty key, so no message is shown when the user gave up a
        // password question.
        break;
    }
    return {};
}
