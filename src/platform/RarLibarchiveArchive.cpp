/*
 * Reads a RAR archive or volume set through libarchive by serving it the volumes, one file
 * descriptor after another, as a single stream. Open scans and opens the first volume and hands
 * libarchive the Read and Skip callbacks bound to this object. When a volume runs out, Read calls
 * NextVolume, which finds, scans and opens the next one and tells the user's callback. ReadHeader
 * and ProcessFile then step through members and map the shared stream flags (volumeMissing_,
 * badVolume_, readFailed_, inputEnded_, dead_) to the library's result codes. Exceptions thrown
 * inside the callbacks are held in pendingFailure_ and rethrown only once libarchive has returned.
 */
#include "platform/RarLibarchiveArchive.h"

#include "platform/ArchiveLocaleScope.h"
#include "platform/ArchiveMemberNames.h"
#include "platform/PlatformFile.h"

#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <exception>
#include <utility>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Used both for the stream buffer handed to libarchive and for each chunk CopyData pulls out of a
// member.
constexpr size_t kReadBlock = 64 * 1024;
// How often the callback is asked again when the path it gave names no
// file, before the volume counts as missing.
constexpr int kMaxVolumeQuestions = 16;
// The callback's answers to ChangeVolume as RarLibrary.h defines them: -1 gives up, 1 takes the
// path written into the buffer.
constexpr int kAnswerGiveUp = -1;
constexpr int kAnswerUsePath = 1;
// MS-DOS dates count years from 1980, so earlier times cannot be stored.
constexpr int kDosEpochYear = 1980;

// Only an existing regular file counts; a folder, a missing path or a path with no native form all
// give false.
bool FileExists(const std::u16string& path)
{
    const std::string native = NativePath(path);
    struct stat st {};
    return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Copies at most capacity - 1 units and always zero-terminates, so capacity must be at least 1; a
// 300-unit name in a 260-unit buffer keeps 259 units with the terminator at index 259.
void CopyName(char16_t* target, size_t capacity, std::u16string_view text)
{
    const size_t length = std::min(text.size(), capacity - 1);
    std::copy_n(text.begin(), length, target);
    target[length] = u'\0';
}

// Gives 0 when the time cannot be converted or falls before 1980; otherwise the date fills the
// high word and the time the low word.
uint32_t DosTime(time_t when)
{
    struct tm local {};
    if (::localtime_r(&when, &local) == nullptr || local.tm_year + 1900 < kDosEpochYear)
        return 0;
    const uint32_t date = uint32_t(((local.tm_year + 1900 - kDosEpochYear) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // Seconds are halved to fit 5 bits: 14:30:45 gives (14 << 11) | (30 << 5) | 22 = 29654.
    const uint32_t time = uint32_t((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    return (date << 16) | time;
}

}  // namespace

// Allocated once; Read hands libarchive pointers into it, so it must not be resized while the
// archive is open.
RarLibarchiveArchive::RarLibarchiveArchive() : buffer_(kReadBlock)
{
}

RarLibarchiveArchive::~RarLibarchiveArchive()
{
    if (archive_ != nullptr) {
        // Freeing the archive runs inside the same locale scope as every other libarchive call
        // here.
        const ArchiveLocaleScope locale;
        archive_read_free(archive_);
    }
    if (fd_ >= 0)
        ::close(fd_);
}

std::unique_ptr<RarArchive> RarLibarchiveArchive::Open(const std::u16string& path, RarResult& result)
{
    // Built before the checks so every early return simply drops it.
    std::unique_ptr<RarLibarchiveArchive> rar(new RarLibarchiveArchive());
    if (!FileExists(path)) {
        result = RarResult::OpenError;
        return nullptr;
    }
    rar->first_ = RarVolumeScan::Scan(path);
    if (rar->first_.format == RarVolumeInfo::Format::NotRar) {
        result = RarResult::BadArchive;
        return nullptr;
    }
    // Records the path as volumes_[0], which FillHeader reports as the archive name.
    if (!rar->OpenVolume(path)) {
        result = RarResult::OpenError;
        return nullptr;
    }
    // current_ describes the open volume; FindNextVolume reads its volume and continues flags to
    // decide whether another follows.
    rar->current_ = rar->first_;
    const ArchiveLocaleScope locale;
    rar->archive_ = archive_read_new();
    if (rar->archive_ == nullptr) {
        result = RarResult::NoMemory;
        return nullptr;
    }
    archive_read_support_format_rar(rar->archive_);
    archive_read_support_format_rar5(rar->archive_);
    archive_read_set_read_callback(rar->archive_, &RarLibarchiveArchive::ReadCallback);
    archive_read_set_skip_callback(rar->archive_, &RarLibarchiveArchive::SkipCallback);
    // libarchive gets the raw object pointer, so the object must outlive archive_, which the
    // destructor ensures by freeing archive_ first.
    archive_read_set_callback_data(rar->archive_, rar.get());
    if (archive_read_open1(rar->archive_) != ARCHIVE_OK) {
        // Opening already reads the start of the stream; an I/O failure seen by Read reports
        // ReadError, any other refusal BadArchive.
        result = rar->readFailed_ ? RarResult::ReadError : RarResult::BadArchive;
        return nullptr;
    }
    result = RarResult::Success;
    return rar;
}

void RarLibarchiveArchive::SetCallback(RarCallback callback, intptr_t userData)
{
    callback_ = callback;
    userData_ = userData;
}

int RarLibarchiveArchive::Tell(RarMessage message, intptr_t p1, intptr_t p2, int unanswered)
{
    // With no callback, `unanswered` stands in, so each caller chooses what silence means: 0 lets
    // reading go on, -1 gives up.
    return callback_ != nullptr ? callback_(message, userData_, p1, p2) : unanswered;
}

// ---- The stream of volumes ----

bool RarLibarchiveArchive::OpenVolume(const std::u16string& path)
{
    const std::string native = NativePath(path);
    int fd;
    do {
        // Retries an open cut short by a signal.
        fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    // The old descriptor is replaced only once the new one is open, so a failed open leaves the
    // current volume in place.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
    // volumes_.back() is the base for the next expected volume name.
    volumes_.push_back(path);
    return true;
}

la_ssize_t RarLibarchiveArchive::ReadCallback(struct archive* archive, void* self, const void** buffer)
{
    // Nothing may unwind through libarchive, not even a callback's failure.
    auto* rar = static_cast<RarLibarchiveArchive*>(self);
    try {
        return rar->Read(buffer);
    } catch (...) {
        rar->pendingFailure_ = std::current_exception();
        // Marks the failure as a read failure so later results report ReadError.
        rar->readFailed_ = true;
        archive_set_error(archive, EIO, "reading the archive failed");
        return -1;
    }
}

la_int64_t RarLibarchiveArchive::SkipCallback(struct archive*, void* self, la_int64_t request)
{
    return static_cast<RarLibarchiveArchive*>(self)->Skip(request);
}

la_ssize_t RarLibarchiveArchive::Read(const void** buffer)
{
    // A zero-byte read ends only the current volume; the loop moves to the next one and reads
    // again, so libarchive sees one unbroken stream.
    for (;;) {
        if (volumeMissing_ || badVolume_) {
            archive_set_error(archive_, ENOENT, "the next volume is missing or not a RAR volume");
            return -1;
        }
        // Once input has ended, every further call reports end of stream.
        if (fd_ < 0 || inputEnded_)
            return 0;
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got > 0) {
            *buffer = buffer_.data();
            return got;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            readFailed_ = true;
            archive_set_error(archive_, errno, "a volume cannot be read");
            return -1;
        }
        // When no volume follows and nothing went wrong, the stream has ended; a missing or bad
        // volume instead makes the next pass return -1.
        if (!NextVolume()) {
            if (!volumeMissing_ && !badVolume_)
                inputEnded_ = true;
        }
    }
}

// Skips within the volume being read; at its end libarchive reads on,
// which moves to the next volume.
la_int64_t RarLibarchiveArchive::Skip(la_int64_t request)
{
    if (fd_ < 0 || request <= 0 || volumeMissing_ || badVolume_)
        return 0;
    struct stat st {};
    const off_t here = ::lseek(fd_, 0, SEEK_CUR);
    if (here < 0 || ::fstat(fd_, &st) != 0)
        return 0;
    // Clamped to what is left of the current file: at 900 of 1000 bytes a request of 500 skips
    // 100, and libarchive reads on into the next volume for the rest.
    const la_int64_t step = std::min<la_int64_t>(request, la_int64_t(st.st_size) - la_int64_t(here));
    if (step <= 0 || ::lseek(fd_, off_t(step), SEEK_CUR) < 0)
        return 0;
    return step;
}

bool RarLibarchiveArchive::NextVolume()
{
    std::u16string next;
    if (!FindNextVolume(next))
        return false;
    // Scanned before opening, so a file that is not a RAR volume is refused as badVolume_ rather
    // than fed to libarchive.
    const RarVolumeInfo info = RarVolumeScan::Scan(next);
    if (info.format == RarVolumeInfo::Format::NotRar) {
        badVolume_ = true;
        return false;
    }
    if (!OpenVolume(next)) {
        volumeMissing_ = true;
        return false;
    }
    // Updated only after the new volume opened, so its continues flag governs the next change.
    current_ = info;
    char16_t name[kRarVolumeNameCapacity];
    CopyName(name, kRarVolumeNameCapacity, next);
    // Sent after the switch, so giving up here leaves the stream failing with volumeMissing_ set.
    if (Tell(RarMessage::ChangeVolume, reinterpret_cast<intptr_t>(name), intptr_t(RarVolumeMode::Notify), 0)
        == kAnswerGiveUp) {
        volumeMissing_ = true;
        return false;
    }
    return true;
}

// The path of the volume after the one just read: where the set's naming
// puts it, or wherever the callback says when it is not there.
bool RarLibarchiveArchive::FindNextVolume(std::u16string& path)
{
    // Only a volume whose header says another follows has a successor.
    if (!current_.volume || !current_.continues)
        return false;
    path = RarVolumeScan::NextVolumeName(volumes_.back());
    // Asks while the path is empty or names no regular file; after 16 unhelpful answers, or any
    // answer other than 1, the volume counts as missing.
    for (int asked = 0; path.empty() || !FileExists(path); ++asked) {
        char16_t name[kRarVolumeNameCapacity];
        CopyName(name, kRarVolumeNameCapacity, path);
        if (asked == kMaxVolumeQuestions
            || Tell(RarMessage::ChangeVolume, reinterpret_cast<intptr_t>(name), intptr_t(RarVolumeMode::Ask),
                   kAnswerGiveUp)
                != kAnswerUsePath) {
            volumeMissing_ = true;
            return false;
        }
        // Guards against a callback that filled the whole buffer without a terminator.
        name[kRarVolumeNameCapacity - 1] = u'\0';
        path = name;
    }
    return true;
}

// A failure of the callback inside libarchive's read goes on once the
// library has returned, where nothing but our own code unwinds.
void RarLibarchiveArchive::RaisePending()
{
    if (pendingFailure_) {
        // After a callback failure libarchive's state is unknown, so no later call goes back into
        // it.
        dead_ = true;
        std::rethrow_exception(std::exchange(pendingFailure_, nullptr));
    }
}

// ---- Headers ----

RarResult RarLibarchiveArchive::ReadHeader(RarHeaderData& header)
{
    header = RarHeaderData{};
    // Cleared first, so ProcessFile after a failed read returns BadData instead of touching a
    // stale entry.
    entry_ = nullptr;
    // Encrypted headers fail every header read, before libarchive is asked.
    if (first_.encryptedHeaders)
        return RarResult::BadData;
    if (dead_)
        return HeaderFailure();
    const ArchiveLocaleScope locale;
    struct archive_entry* entry = nullptr;
    const int result = archive_read_next_header(archive_, &entry);
    RaisePending();
    // libarchive may take a stream that broke off for the end of the
    // archive; the stream knows better.
    if (result == ARCHIVE_EOF)
        return volumeMissing_ || badVolume_ || readFailed_ ? HeaderFailure() : RarResult::EndArchive;
    // ARCHIVE_OK and ARCHIVE_WARN give a member; only ARCHIVE_FATAL stops all further reads.
    if (result < ARCHIVE_WARN) {
        if (result == ARCHIVE_FATAL)
            dead_ = true;
        return HeaderFailure();
    }
    entry_ = entry;
    // Lets HeaderFailure tell a RAR 1.5 to 4 solid set that failed past its first member.
    ++membersRead_;
    FillHeader(header);
    return RarResult::Success;
}

void RarLibarchiveArchive::FillHeader(RarHeaderData& header) const
{
    // Always the first volume's path, whichever volume is being read.
    CopyName(header.archiveName, kRarNameCapacity, volumes_.front());
    const char* raw = archive_entry_pathname(entry_);
    const std::u16string name = ListedArchiveMemberName(raw != nullptr ? DecodeArchiveMemberName(raw) : std::u16string());
    CopyName(header.fileName, kRarNameCapacity, name);
    if (archive_entry_filetype(entry_) == AE_IFDIR)
        header.flags |= kRarFolderFlags;
    if (archive_entry_is_data_encrypted(entry_))
        header.flags |= kRarEncryptedFlag;
    // An unknown size lists as 0; 5 GiB (0x140000000) splits into unpackSize 0x40000000 and
    // unpackSizeHigh 1.
    const uint64_t size = archive_entry_size_is_set(entry_) ? uint64_t(archive_entry_size(entry_)) : 0;
    header.unpackSize = uint32_t(size);
    header.unpackSizeHigh = uint32_t(size >> 32);
    header.fileTime = DosTime(archive_entry_mtime(entry_));
    header.fileAttributes = uint32_t(archive_entry_mode(entry_));
}

// Why reading a header failed, in the library's codes. A volume set whose
// next volume is missing, and a RAR 1.5 to 4 solid archive past its first
// member (which libarchive cannot read), get codes of their own; an archive
// that is simply cut off ends there.
RarResult RarLibarchiveArchive::HeaderFailure() const
{
    // Stream failures are checked first, so they outrank the solid-archive and end-of-input cases.
    if (volumeMissing_)
        return RarResult::OpenError;
    if (badVolume_)
        return RarResult::BadArchive;
    if (readFailed_)
        return RarResult::ReadError;
    if (first_.solid && first_.format == RarVolumeInfo::Format::Rar4 && membersRead_ > 0)
        return RarResult::UnknownFormat;
    if (inputEnded_)
        return RarResult::EndArchive;
    return RarResult::BadData;
}

// Within a member's data, running out of input is damage, so there is no end-of-archive case here.
RarResult RarLibarchiveArchive::DataFailure() const
{
    if (volumeMissing_)
        return RarResult::OpenError;
    if (badVolume_)
        return RarResult::BadArchive;
    if (readFailed_)
        return RarResult::ReadError;
    return RarResult::BadData;
}

// ---- Members ----

RarResult RarLibarchiveArchive::ProcessFile(RarOperation operation, const std::u16string& destination)
{
    // No header was read, or its member was already processed.
    if (entry_ == nullptr)
        return RarResult::BadData;
    RarResult result = RarResult::Success;
    if (operation == RarOperation::Test)
        result = Extract({}, false);
    else if (operation == RarOperation::Extract)
        result = Extract(destination, true);
    // Skipping leaves the data to libarchive, which passes over it when the
    // next header is read.
    entry_ = nullptr;
    return result;
}

RarResult RarLibarchiveArchive::Extract(const std::u16string& destination, bool write)
{
    const ArchiveLocaleScope locale;
    // Folders are not made and links never created: nothing to write. A
    // member whose mode names no type at all is a plain file.
    const mode_t type = archive_entry_filetype(entry_);
    if (type != AE_IFREG && type != 0)
        return RarResult::Success;
    // libarchive has no RAR decryption; the member fails as a wrong
    // password would, before its data reaches the decoder.
    if (archive_entry_is_data_encrypted(entry_))
        return RarResult::BadData;
    // A test still pulls every byte through CopyData, so the size check and libarchive's own
    // checks run.
    if (!write)
        return CopyData(nullptr);
    ArchiveOutputFile out;
    if (!out.Create(destination))
        return RarResult::CreateError;
    const RarResult result = CopyData(&out);
    if (result != RarResult::Success)
        return result;
    return out.Finish() ? RarResult::Success : RarResult::CloseError;
}

RarResult RarLibarchiveArchive::CopyData(ArchiveOutputFile* out)
{
    // An unknown size switches off both size checks.
    const bool sizeKnown = archive_entry_size_is_set(entry_) != 0;
    const uint64_t size = sizeKnown ? uint64_t(archive_entry_size(entry_)) : 0;
    std::vector<char> data(kReadBlock);
    uint64_t total = 0;
    for (;;) {
        const la_ssize_t got = archive_read_data(archive_, data.data(), data.size());
        RaisePending();
        if (got == 0)
            break;
        if (got < 0) {
            if (got == ARCHIVE_FATAL)
                dead_ = true;
            return DataFailure();
        }
        total += uint64_t(got);
        // More bytes than declared leaves the stream out of step with the headers, so nothing
        // further is read: a declared 100 exceeded by two 64-byte blocks (128) fails here.
        if (sizeKnown && total > size) {
            dead_ = true;
            return DataFailure();
        }
        if (out != nullptr && !out->Write(data.data(), size_t(got)))
            return RarResult::WriteError;
        // Stopping leaves the rest of the member unread; libarchive passes over it at the next
        // header read.
        if (Tell(RarMessage::ProcessData, reinterpret_cast<intptr_t>(data.data()), intptr_t(got), 0) == kAnswerGiveUp)
            return RarResult::Unknown;
    }
    // Fewer bytes than declared fails the member but leaves the archive readable.
    if (sizeKnown && total != size)
        return DataFailure();
    return RarResult::Success;
}
