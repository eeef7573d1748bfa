/*
 * Drives the RAR library as a LumArchiveReader. OpenArchive opens a handle and hooks
 * LibraryCallback with this reader as its user data. PendingHeader reads the next file header into
 * entry_ on demand, and SkipEntry or ExtractEntry then hands that header to RarProcessFile. Per
 * member the state moves from NoHeader to HeaderRead and back; it becomes Closed when a read
 * fails, the archive ends or CloseArchive runs. Failures go through Report, and Answer serves the
 * library's volume and password questions.
 */
#include "formats/LumRar.h"

#include "platform/ArchiveMemberNames.h"
#include "platform/Utf.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <limits>
#include <sys/stat.h>

namespace {

constexpr size_t kNameLimit = kRarNameCapacity - 1;
constexpr int kVolumeGiveUp = -1;
constexpr int kVolumeUsePath = 1;

// Copies text into a library buffer of `capacity` units, cut to fit, with
// its terminating zero.
void CopyInto(char16_t* buffer, size_t capacity, const std::u16string& text)
{
    // Example: capacity 4 and the text "abcdef" give "abc" and a zero; with capacity 0 or no
    // buffer nothing is written.
    if (buffer == nullptr || capacity == 0)
        return;
    const size_t length = std::min(text.size(), capacity - 1);
    std::copy_n(text.begin(), length, buffer);
    buffer[length] = u'\0';
}

bool IsLink(uint32_t mode)
{
    return (mode & S_IFMT) == S_IFLNK;
}

// What a library result code means to the caller.
FailureKind KindOf(RarResult code)
{
    switch (code) {
    case RarResult::OpenError:
    case RarResult::CreateError:
    case RarResult::CloseError:
    case RarResult::ReadError:
    case RarResult::WriteError: return FailureKind::Io;
    case RarResult::UnknownFormat: return FailureKind::Unsupported;
    case RarResult::NoMemory:
    case RarResult::SmallBuffer: return FailureKind::TooLarge;
    default: return FailureKind::Damaged;
    }
}

}  // namespace

LumRar::~LumRar()
{
    CloseArchive();
}

LumStatus LumRar::OpenArchive(const std::u16string& archivePath, const std::u16string& destinationFolder)
{
    CloseArchive();
    if (!WideFileExists(archivePath))
        return Fail(FailureKind::Io, "no such file: " + ToUtf8(archivePath));
    RarOpenArchiveData data;
    data.archiveName = archivePath.c_str();
    RarArchive* handle = RarOpenArchive(data);
    // A handle that comes back despite a failed open is closed here, so a failed open never keeps
    // a library handle.
    if (handle != nullptr && data.openResult != RarResult::Success)
        RarCloseArchive(handle);
    if (handle == nullptr || data.openResult != RarResult::Success) {
        // A null handle with a Success result must still fail, so it is reported as Unknown.
        const RarResult code = data.openResult == RarResult::Success ? RarResult::Unknown : data.openResult;
        return Fail(KindOf(code), ToUtf8(MessageFor(code)) + ": " + ToUtf8(archivePath));
    }
    handle_ = handle;
    destination_ = WithTrailingSeparator(destinationFolder);
    // The reader's own address goes to the library as user data and LibraryCallback casts it back,
    // which is how each open archive answers through its own reader.
    RarSetCallback(handle_, &LumRar::LibraryCallback, reinterpret_cast<intptr_t>(this));
    archiveName_ = WideExtractFileName(archivePath);
    currentName_.clear();
    // reported_ starts fresh for each archive, so a failure reported for one archive does not
    // silence the next one's.
    reported_ = false;
    state_ = State::NoHeader;
    return LumStatus::Success();
}

void LumRar::CloseArchive()
{
    if (handle_ != nullptr)
        RarCloseArchive(handle_);
    handle_ = nullptr;
    state_ = State::Closed;
}

// Reads headers until one names a file; folders are passed over. A read
// that fails ends the archive; unless it simply reached the end, the
// failure is reported under the archive's name.
void LumRar::ReadNextHeader()
{
    for (;;) {
        const RarResult result = RarReadHeader(handle_, header_);
        if (result != RarResult::Success) {
            if (result != RarResult::EndArchive)
                Report(archiveName_, result);
            CloseArchive();
            return;
        }
        // A header counts as a folder only when all folder flag bits are set. It is skipped in the
        // library too, and a skip that fails ends the archive without a report.
        if ((header_.flags & kRarFolderFlags) == kRarFolderFlags) {
            if (RarProcessFile(handle_, RarOperation::Skip, nullptr, nullptr) != RarResult::Success) {
                CloseArchive();
                return;
            }
            continue;
        }
        // Forcing a zero into the last slot keeps the copy into entry_.name inside the buffer,
        // even when the library filled it completely.
        header_.fileName[kNameLimit] = u'\0';
        entry_ = LumArchiveEntry();
        entry_.name = header_.fileName;
        // Example: high 1 and low 5 give 4294967301, which the next line clamps to 4294967295 so
        // that the size fits the entry's 32-bit field.
        const uint64_t size = (uint64_t(header_.unpackSizeHigh) << 32) | header_.unpackSize;
        entry_.size = uint32_t(std::min<uint64_t>(size, std::numeric_limits<uint32_t>::max()));
        entry_.attributes = header_.fileAttributes;
        // Only the file-type bits decide; a symbolic-link mode makes the member Special, which
        // ExtractEntry refuses.
        entry_.kind = IsLink(header_.fileAttributes) ? LumArchiveEntryKind::Special : LumArchiveEntryKind::File;
        state_ = State::HeaderRead;
        return;
    }
}

bool LumRar::PendingHeader()
{
    if (handle_ != nullptr && state_ == State::NoHeader)
        ReadNextHeader();
    return state_ == State::HeaderRead;
}

// A header the library cannot read ends the listing; the error callback
// has said why, so the listing simply ends here.
LumEntryResult LumRar::ReadEntry()
{
    if (!PendingHeader())
        return NoMoreMembers();
    return std::optional<LumArchiveEntry>(entry_);
}

void LumRar::SkipEntry()
{
    if (!PendingHeader())
        return;
    // A member that cannot be skipped shows in the next header read.
    (void)RarProcessFile(handle_, RarOperation::Skip, nullptr, nullptr);
    // The state is reset even when the skip failed, so the next call reads on and any failure
    // shows there.
    state_ = State::NoHeader;
}

LumResult<std::u16string> LumRar::ExtractEntry()
{
    if (!PendingHeader())
        return Fail(FailureKind::Damaged, "the archive has no member left to extract");
    // The library makes no links (nor devices); such a member yields no file.
    if (entry_.kind != LumArchiveEntryKind::File) {
        // Skipping before failing moves past this member, so the next ReadEntry offers the one
        // after it.
        SkipEntry();
        return Fail(FailureKind::Unsupported, "a link or special entry carries no file");
    }
    currentName_ = ArchiveMemberBareName(entry_.name);
    if (currentName_.empty()) {
        SkipEntry();
        return Fail(FailureKind::Damaged, "the member's name cannot become a file name: " + ToUtf8(entry_.name));
    }
    if (entry_.size > MemberSizeLimit()) {
        SkipEntry();
        return Fail(FailureKind::TooLarge, "the member is larger than the limit");
    }
    const std::u16string destination = destination_ + currentName_;
    const RarResult result = RarProcessFile(handle_, RarOperation::Extract, nullptr, destination.c_str());
    // The library has consumed this member whether or not it succeeded, so the next call reads a
    // new header.
    state_ = State::NoHeader;
    if (result != RarResult::Success)
        return Report(currentName_, result);
    return destination;
}

LumFailure LumRar::Report(const std::u16string& member, RarResult code)
{
    const std::u16string message = MessageFor(code);
    // What goes wrong after a reported failure usually follows from it
    // (a member that broke the decoder stops the headers behind it too);
    // for a failed header read it is said once.
    if (!(reported_ && member == archiveName_)) {
        reported_ = true;
        if (error_)
            error_(member, message);
    }
    return Fail(KindOf(code), ToUtf8(member) + ": " + ToUtf8(message));
}

std::u16string LumRar::MessageFor(RarResult code)
{
    switch (code) {
    case RarResult::BadData: return u"File CRC error";
    case RarResult::BadArchive: return u"Volume is not valid RAR archive";
    case RarResult::UnknownFormat: return u"Unknown archive format";
    case RarResult::OpenError: return u"Volume open error";
    case RarResult::CreateError: return u"File create error";
    case RarResult::CloseError: return u"File close error";
    case RarResult::ReadError: return u"Read error";
    case RarResult::WriteError: return u"Write error";
    default: return u"Unknown Error";
    }
}

// ---- The library's questions ----

int LumRar::LibraryCallback(RarMessage message, intptr_t userData, intptr_t p1, intptr_t p2)
{
    auto* reader = reinterpret_cast<LumRar*>(userData);
    if (reader == nullptr)
        return message == RarMessage::ChangeVolume && p2 == intptr_t(RarVolumeMode::Ask) ? kVolumeGiveUp : 0;
    return reader->Answer(message, p1, p2);
}

int LumRar::Answer(RarMessage message, intptr_t p1, intptr_t p2)
{
    switch (message) {
    case RarMessage::ChangeVolume: {
        if (p2 != intptr_t(RarVolumeMode::Ask))
            return 0;
        auto* buffer = reinterpret_cast<char16_t*>(p1);
        if (!nextVolume_ || buffer == nullptr)
            return kVolumeGiveUp;
        const std::u16string answer = nextVolume_(std::u16string(buffer));
        if (answer.empty())
            return kVolumeGiveUp;
        CopyInto(buffer, kRarVolumeNameCapacity, answer);
        return kVolumeUsePath;
    }
    case RarMessage::NeedPassword: {
        const std::u16string answer = password_ ? password_(currentName_) : std::u16string();
        // p2 carries the buffer's capacity: zero or a negative value leaves the buffer untouched,
        // and an empty answer writes just the terminating zero.
        CopyInto(reinterpret_cast<char16_t*>(p1), p2 > 0 ? size_t(p2) : 0, answer);
        return 0;
    }
    case RarMessage::ProcessData:
        break;
    }
    return 0;
}
