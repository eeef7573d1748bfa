#include "formats/LumRar.h"

#include "formats/LumMemberName.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <limits>
#include <sys/stat.h>

LumRar* LumRar::target_ = nullptr;

namespace {

constexpr size_t kNameLimit = kRarNameCapacity - 1;
constexpr int kVolumeGiveUp = -1;
constexpr int kVolumeUsePath = 1;

// Copies text into a library buffer of `capacity` units, cut to fit, with
// its terminating zero.
void CopyInto(char16_t* buffer, size_t capacity, const std::u16string& text)
{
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

}  // namespace

LumRar::~LumRar()
{
    CloseArchive();
    if (target_ == this)
        target_ = nullptr;
}

bool LumRar::OpenArchive(const std::u16string& archivePath, const std::u16string& destinationFolder)
{
    CloseArchive();
    if (!WideFileExists(archivePath))
        return false;
    RarOpenArchiveData data;
    data.archiveName = archivePath.c_str();
    RarArchive* handle = RarOpenArchive(data);
    if (handle == nullptr)
        return false;
    if (data.openResult != RarResult::Success) {
        RarCloseArchive(handle);
        return false;
    }
    handle_ = handle;
    destination_ = WithTrailingSeparator(destinationFolder);
    target_ = this;
    RarSetCallback(handle_, &LumRar::LibraryCallback, 0);
    archiveName_ = WideExtractFileName(archivePath);
    currentName_.clear();
    reported_ = false;
    state_ = State::NoHeader;
    return true;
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
bool LumRar::ReadNextHeader()
{
    for (;;) {
        const RarResult result = RarReadHeader(handle_, header_);
        if (result != RarResult::Success) {
            if (result != RarResult::EndArchive)
                Report(archiveName_, result);
            CloseArchive();
            return false;
        }
        if ((header_.flags & kRarFolderFlags) == kRarFolderFlags) {
            if (RarProcessFile(handle_, RarOperation::Skip, nullptr, nullptr) != RarResult::Success) {
                CloseArchive();
                return false;
            }
            continue;
        }
        header_.fileName[kNameLimit] = u'\0';
        entry_ = LumArchiveEntry();
        entry_.name = header_.fileName;
        const uint64_t size = (uint64_t(header_.unpackSizeHigh) << 32) | header_.unpackSize;
        entry_.size = uint32_t(std::min<uint64_t>(size, std::numeric_limits<uint32_t>::max()));
        entry_.attributes = header_.fileAttributes;
        entry_.kind = IsLink(header_.fileAttributes) ? LumArchiveEntryKind::Special : LumArchiveEntryKind::File;
        state_ = State::HeaderRead;
        return true;
    }
}

bool LumRar::PendingHeader()
{
    if (handle_ != nullptr && state_ == State::NoHeader)
        ReadNextHeader();
    return state_ == State::HeaderRead;
}

std::u16string LumRar::ReadEntry(LumArchiveEntry& entry)
{
    entry = LumArchiveEntry();
    if (!PendingHeader())
        return {};
    entry = entry_;
    return entry_.name;
}

void LumRar::SkipEntry()
{
    if (!PendingHeader())
        return;
    RarProcessFile(handle_, RarOperation::Skip, nullptr, nullptr);
    state_ = State::NoHeader;
}

std::u16string LumRar::ExtractEntry()
{
    if (!PendingHeader())
        return {};
    currentName_ = LumMemberName::SafeBareName(entry_.name);
    if (currentName_.empty() || entry_.size > MemberSizeLimit()) {
        SkipEntry();
        return {};
    }
    const std::u16string destination = destination_ + currentName_;
    const RarResult result = RarProcessFile(handle_, RarOperation::Extract, nullptr, destination.c_str());
    state_ = State::NoHeader;
    if (result != RarResult::Success) {
        Report(currentName_, result);
        return {};
    }
    return destination;
}

void LumRar::Report(const std::u16string& member, RarResult code)
{
    // What goes wrong after a reported failure usually follows from it
    // (a member that broke the decoder stops the headers behind it too);
    // for a failed header read it is said once.
    if (reported_ && member == archiveName_)
        return;
    reported_ = true;
    if (error_)
        error_(member, MessageFor(code));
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

int LumRar::LibraryCallback(RarMessage message, intptr_t, intptr_t p1, intptr_t p2)
{
    if (target_ == nullptr)
        return message == RarMessage::ChangeVolume && p2 == intptr_t(RarVolumeMode::Ask) ? kVolumeGiveUp : 0;
    return target_->Answer(message, p1, p2);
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
        CopyInto(reinterpret_cast<char16_t*>(p1), p2 > 0 ? size_t(p2) : 0, answer);
        return 0;
    }
    case RarMessage::ProcessData:
        break;
    }
    return 0;
}
