#include "formats/LumDocConverter.h"

#include "platform/ChildProcess.h"
#include "platform/PlatformFile.h"
#include "platform/Utf.h"
#include "storage/IoFailure.h"
#include "storage/LumFile.h"
#include "storage/WidePath.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace {

constexpr int kClusterBits = 16;
constexpr int kClusterCount = 2;
constexpr std::string_view kByteOrderMark{"\xFF\xFE", 2};

// The length of the longest prefix of `bytes` that ends between two UTF-8
// sequences; what follows is the start of a sequence cut by the pipe.
size_t CompleteUtf8Prefix(std::string_view bytes)
{
    constexpr size_t kLongestSequence = 4;
    const size_t floor = bytes.size() > kLongestSequence ? bytes.size() - kLongestSequence : 0;
    for (size_t at = bytes.size(); at > floor; --at) {
        const auto lead = static_cast<unsigned char>(bytes[at - 1]);
        if ((lead & 0xC0) == 0x80)
            continue;
        size_t length = 1;
        if ((lead & 0xE0) == 0xC0)
            length = 2;
        else if ((lead & 0xF0) == 0xE0)
            length = 3;
        else if ((lead & 0xF8) == 0xF0)
            length = 4;
        return at - 1 + length > bytes.size() ? at - 1 : bytes.size();
    }
    return bytes.size();
}

// Writes UTF-8 pieces as UTF-16 little-endian, keeping a sequence that a
// piece cut in two until the rest arrives. antiword begins its output with
// an empty line that is no paragraph of the document; line breaks before
// the first text are dropped so the book starts with the document's first
// paragraph.
class Utf16Writer {
public:
    explicit Utf16Writer(LumFile& file) : file_(file) { Put(kByteOrderMark); }

    void Add(std::string_view piece)
    {
        if (!started_) {
            const size_t text = piece.find_first_not_of("\r\n");
            if (text == std::string_view::npos)
                return;
            piece.remove_prefix(text);
            started_ = true;
        }
        pending_.append(piece);
        const size_t complete = CompleteUtf8Prefix(pending_);
        Emit(std::string_view(pending_).substr(0, complete));
        pending_.erase(0, complete);
    }

    // Whatever is left is a cut-off sequence; it decodes as a replacement
    // character.
    void Finish()
    {
        Emit(pending_);
        pending_.clear();
    }

private:
    void Emit(std::string_view utf8)
    {
        if (utf8.empty())
            return;
        const std::u16string text = FromUtf8(utf8);
        std::string bytes;
        bytes.reserve(text.size() * 2);
        for (char16_t unit : text) {
            bytes.push_back(char(unit & 0xFF));
            bytes.push_back(char(unit >> 8));
        }
        Put(bytes);
    }

    void Put(std::string_view bytes)
    {
        file_.Write(bytes.data(), uint32_t(bytes.size()), position_);
        position_ += int64_t(bytes.size());
    }

    LumFile& file_;
    int64_t position_ = 0;
    std::string pending_;
    bool started_ = false;
};

LumFailure Describe(const ChildProcess::Result& result)
{
    switch (result.outcome) {
    case ChildProcess::Outcome::Exited:
        return Fail(FailureKind::Damaged,
            "antiword cannot convert the document (exit code " + std::to_string(result.exitCode) + ")");
    case ChildProcess::Outcome::NotStarted:
        return Fail(FailureKind::Unsupported, "antiword cannot be started (is it installed?)");
    case ChildProcess::Outcome::TimedOut: return Fail(FailureKind::TooLarge, "antiword took too long and was stopped");
    case ChildProcess::Outcome::Refused:
        return Fail(FailureKind::TooLarge, "antiword gave more text than a document holds, or it could not be written");
    case ChildProcess::Outcome::Signalled: return Fail(FailureKind::Damaged, "antiword ended abnormally");
    }
    return Fail(FailureKind::Damaged, "antiword failed");
}

// A failed conversion leaves no text file behind.
LumFailure Discarded(LumFailure failure, const std::u16string& textPath)
{
    WideDeleteFile(textPath);
    return failure;
}

}  // namespace

LumStatus LumDocConverter::Convert(const std::u16string& documentPath, const std::u16string& textPath)
{
    std::error_code error;
    const std::filesystem::path document = std::filesystem::absolute(NativePath(documentPath), error);
    if (error || !std::filesystem::is_regular_file(document, error))
        return Discarded(Fail(FailureKind::Io, "the document cannot be found"), textPath);
    const FileHandle handle = WideCreateFile(textPath);
    if (handle == kInvalidFileHandle)
        return Discarded(Fail(FailureKind::Io, "the text file cannot be created"), textPath);
    LumFile text;
    text.Attach(handle, kClusterBits, kClusterCount);
    // An absolute path starts with '/', so antiword can never take the
    // document's name for one of its options.
    const std::vector<std::string> arguments = {program_, "-m", "UTF-8.txt", "-w", "0", document.string()};
    size_t received = 0;
    bool writeFailed = false;
    ChildProcess::Result result;
    try {
        Utf16Writer writer(text);
        result = ChildProcess::Run(arguments, timeLimit_, [&](const char* data, size_t length) {
            received += length;
            if (received > kMaxOutput)
                return false;
            try {
                writer.Add(std::string_view(data, length));
            } catch (const IoFailure&) {
                writeFailed = true;
                return false;
            }
            return true;
        });
        writer.Finish();
        text.Close();
    } catch (const IoFailure& failure) {
        // Close is the place a failed write-back shows; the handle is
        // closed even then.
        return Discarded(Fail(FailureKind::Io, std::string("the text file cannot be written: ") + failure.what()),
            textPath);
    }
    if (writeFailed)
        return Discarded(Fail(FailureKind::Io, "the text file cannot be written"), textPath);
    if (result.outcome != ChildProcess::Outcome::Exited || result.exitCode != 0)
        return Discarded(Describe(result), textPath);
    return LumStatus::Success();
}
