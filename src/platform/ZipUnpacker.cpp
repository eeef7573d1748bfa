#include "platform/ZipUnpacker.h"

#include "platform/ArchiveLocaleScope.h"
#include "platform/ArchiveMemberNames.h"
#include "platform/ArchiveOutputFile.h"
#include "platform/PlatformFile.h"

#include <archive.h>
#include <archive_entry.h>

#include <exception>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

constexpr size_t kBlockSize = 64 * 1024;

std::string ErrorText(struct archive* handle, const char* fallback)
{
    const char* text = handle != nullptr ? archive_error_string(handle) : nullptr;
    return text != nullptr ? std::string(text) : std::string(fallback);
}

std::u16string InFolder(const std::u16string& folder, const std::u16string& name)
{
    if (folder.empty() || folder.back() == u'/')
        return folder + name;
    return folder + u'/' + name;
}

bool IsRegularFile(const std::string& native)
{
    struct stat st {};
    return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// One open libarchive handle and how far it has read: the index of the
// member whose header was read last, and whether the handle can go on.
struct ZipUnpacker::Reader {
    ~Reader()
    {
        const ArchiveLocaleScope locale;
        archive_read_free(handle);
    }

    struct archive* handle = nullptr;
    int position = -1;
    bool dead = false;
};

ZipUnpacker::ZipUnpacker() = default;

ZipUnpacker::~ZipUnpacker() = default;

void ZipUnpacker::SetZipName(const std::u16string& path)
{
    CloseReader();
    members_.clear();
    zipName_ = path;
}

const std::u16string& ZipUnpacker::Fullname(int index) const
{
    return members_.at(size_t(index)).fullName;
}

const std::u16string& ZipUnpacker::Filename(int index) const
{
    return members_.at(size_t(index)).fileName;
}

uint64_t ZipUnpacker::UnCompressedSize(int index) const
{
    return members_.at(size_t(index)).size;
}

uint32_t ZipUnpacker::ExternalFileAttributes(int index) const
{
    return members_.at(size_t(index)).attributes;
}

bool ZipUnpacker::Selected(int index) const
{
    return members_.at(size_t(index)).selected;
}

void ZipUnpacker::SetSelected(int index, bool selected)
{
    members_.at(size_t(index)).selected = selected;
}

void ZipUnpacker::ClearSelected()
{
    for (Member& member : members_)
        member.selected = false;
}

void ZipUnpacker::ClearZip()
{
    CloseReader();
    members_.clear();
    zipName_.clear();
    // A password typed for this archive is not kept for the next one.
    password_.clear();
}

// ---- Listing ----

LumStatus ZipUnpacker::ReadZip()
{
    members_.clear();
    if (LumStatus opened = OpenReader(); !opened)
        return opened;
    const ArchiveLocaleScope locale;
    for (;;) {
        struct archive_entry* entry = nullptr;
        const int result = archive_read_next_header(reader_->handle, &entry);
        if (result == ARCHIVE_EOF)
            break;
        if (result < ARCHIVE_WARN) {
            // Damage after the first member ends the list; the members
            // before it can still be unzipped.
            if (members_.empty()) {
                LumFailure failure = Fail(FailureKind::Damaged, ErrorText(reader_->handle, "the archive cannot be read"));
                CloseReader();
                return failure;
            }
            break;
        }
        Member member;
        const char* raw = archive_entry_pathname(entry);
        const std::u16string name = raw != nullptr ? DecodeArchiveMemberName(raw) : std::u16string();
        member.fullName = ListedArchiveMemberName(name);
        // A member whose mode names no type at all is a plain file.
        const mode_t type = archive_entry_filetype(entry);
        if (type == AE_IFDIR || (!name.empty() && name.back() == u'/'))
            member.kind = Kind::Folder;
        else if (type != AE_IFREG && type != 0)
            member.kind = Kind::Special;
        if (member.kind == Kind::File)
            member.fileName = ArchiveMemberBareName(name);
        member.sizeKnown = archive_entry_size_is_set(entry) != 0;
        member.size = member.sizeKnown ? uint64_t(archive_entry_size(entry)) : 0;
        member.attributes = (uint32_t(archive_entry_mode(entry) & 0xFFFF) << 16)
            | (member.kind == Kind::Folder ? kDirectoryAttribute : 0);
        members_.push_back(std::move(member));
    }
    CloseReader();
    return LumStatus::Success();
}

// ---- The libarchive handle ----

LumStatus ZipUnpacker::OpenReader()
{
    CloseReader();
    const std::string native = NativePath(zipName_);
    if (!IsRegularFile(native))
        return Fail(FailureKind::Io, "not a file: " + native);
    const ArchiveLocaleScope locale;
    auto reader = std::make_unique<Reader>();
    reader->handle = archive_read_new();
    if (reader->handle == nullptr)
        return Fail(FailureKind::TooLarge, "out of memory");
    archive_read_support_format_zip(reader->handle);
    archive_read_set_passphrase_callback(reader->handle, this, &ZipUnpacker::PassphraseCallback);
    if (!password_.empty())
        archive_read_add_passphrase(reader->handle, password_.c_str());
    if (archive_read_open_filename(reader->handle, native.c_str(), kBlockSize) != ARCHIVE_OK)
        return Fail(FailureKind::Damaged, ErrorText(reader->handle, "not a ZIP archive"));
    reader_ = std::move(reader);
    return LumStatus::Success();
}

void ZipUnpacker::CloseReader()
{
    reader_.reset();
}

// Brings the reader to the header of member `index`. Members are unzipped
// in archive order, so the open handle usually just reads on; going back
// opens the archive afresh.
LumStatus ZipUnpacker::MoveTo(int index)
{
    if (!reader_ || reader_->dead || reader_->position >= index) {
        if (LumStatus opened = OpenReader(); !opened)
            return opened;
    }
    const ArchiveLocaleScope locale;
    while (reader_->position < index) {
        struct archive_entry* entry = nullptr;
        const int result = archive_read_next_header(reader_->handle, &entry);
        if (result == ARCHIVE_EOF || result < ARCHIVE_WARN) {
            reader_->dead = true;
            return Fail(FailureKind::Damaged, result == ARCHIVE_EOF
                    ? std::string("the member is missing from the archive")
                    : ErrorText(reader_->handle, "the archive cannot be read"));
        }
        ++reader_->position;
    }
    return LumStatus::Success();
}

// ---- Unzipping ----

int ZipUnpacker::UnZipSelected()
{
    int written = 0;
    for (int index = 0; index < Count(); ++index) {
        if (!members_[size_t(index)].selected)
            continue;
        members_[size_t(index)].selected = false;
        if (Unzip(index))
            ++written;
    }
    return written;
}

bool ZipUnpacker::Unzip(int index)
{
    const Member& member = members_[size_t(index)];
    if (member.kind != Kind::File || member.fileName.empty() || member.size > memberSizeLimit_)
        return false;
    passwordGivenUp_ = false;
    LumStatus done = MoveTo(index);
    if (done)
        done = CopyData(index, InFolder(destDir_, member.fileName));
    if (done)
        return true;
    // A member given up for want of its password, or one whose file could
    // not be created or written, is passed over without a CRC report.
    if (!passwordGivenUp_ && done.Kind() != FailureKind::Io && onBadCrc_)
        onBadCrc_(index, done.Detail());
    return false;
}

LumStatus ZipUnpacker::CopyData(int index, const std::u16string& path)
{
    const Member& member = members_[size_t(index)];
    ArchiveOutputFile out;
    if (!out.Create(path))
        return Fail(FailureKind::Io, "the file cannot be created");
    const uint64_t limit = member.sizeKnown ? member.size : memberSizeLimit_;
    const ArchiveLocaleScope locale;
    std::vector<char> buffer(kBlockSize);
    current_ = index;
    offered_ = password_;
    for (;;) {
        const la_ssize_t got = archive_read_data(reader_->handle, buffer.data(), buffer.size());
        if (pendingFailure_) {
            // The handler failed inside libarchive's callback; its failure
            // goes on from here, where nothing but our own code unwinds.
            reader_->dead = true;
            current_ = -1;
            std::rethrow_exception(std::exchange(pendingFailure_, nullptr));
        }
        if (got == 0)
            break;
        if (got < 0) {
            if (got == ARCHIVE_FATAL)
                reader_->dead = true;
            current_ = -1;
            return Fail(FailureKind::Damaged, ErrorText(reader_->handle, "the member cannot be decoded"));
        }
        if (out.Written() + uint64_t(got) > limit) {
            reader_->dead = true;
            current_ = -1;
            return Fail(FailureKind::Damaged, "the member holds more data than its header declares");
        }
        if (!out.Write(buffer.data(), size_t(got))) {
            current_ = -1;
            return Fail(FailureKind::Io, "the file cannot be written");
        }
    }
    current_ = -1;
    if (member.sizeKnown && out.Written() != member.size)
        return Fail(FailureKind::Damaged, "the member holds less data than its header declares");
    if (!out.Finish())
        return Fail(FailureKind::Io, "the file cannot be closed");
    return LumStatus::Success();
}

// ---- Passwords ----

const char* ZipUnpacker::PassphraseCallback(struct archive*, void* self)
{
    return static_cast<ZipUnpacker*>(self)->NextPassword();
}

// libarchive asks when every password it holds has failed for the member
// (or it holds none): the bad-password event may give another, which then
// becomes the password for the members that follow.
const char* ZipUnpacker::NextPassword()
{
    if (current_ < 0 || !onBadPassword_) {
        passwordGivenUp_ = true;
        return nullptr;
    }
    std::string password = offered_;
    try {
        onBadPassword_(current_, password);
    } catch (...) {
        pendingFailure_ = std::current_exception();
        passwordGivenUp_ = true;
        return nullptr;
    }
    if (password.empty() || password == offered_) {
        passwordGivenUp_ = true;
        return nullptr;
    }
    offered_ = password;
    password_ = password;
    return offered_.c_str();
}
