/*
 * Reads ZIP members through libarchive, making one pass from the start for each call. List gathers
 * the header of each member, and Read decodes only the members it is asked for, within limits on
 * member count and bytes. Each call builds its own Handle, which opens the container from a path
 * or, when the path is empty, from bytes in memory, and frees it when the call returns. Damage at
 * the first member fails the call; damage later ends the pass and returns what was gathered.
 */
#include "platform/ZipMemberReader.h"

#include "platform/ArchiveLocaleScope.h"
#include "platform/ArchiveMemberNames.h"
#include "platform/PlatformFile.h"
#include "platform/Utf.h"

#include <archive.h>
#include <archive_entry.h>

#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace {

constexpr size_t kBlockSize = 64 * 1024;

std::string ErrorText(struct archive* handle, const char* fallback)
{
    const char* text = handle != nullptr ? archive_error_string(handle) : nullptr;
    return text != nullptr ? std::string(text) : std::string(fallback);
}

bool IsRegularFile(const std::string& native)
{
    struct stat st {};
    // Refuses directories and other non-regular paths before libarchive opens them; stat follows
    // symbolic links.
    return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// One libarchive handle over the container, read from the start. Every
// call on it runs inside an ArchiveLocaleScope (see there).
class ZipMemberReader::Handle {
public:
    ~Handle()
    {
        const ArchiveLocaleScope locale;
        archive_read_free(handle_);
    }

    [[nodiscard]] LumStatus Open(const std::u16string& path, std::string_view bytes)
    {
        const ArchiveLocaleScope locale;
        handle_ = archive_read_new();
        if (handle_ == nullptr)
            return Fail(FailureKind::Io, "out of memory");
        archive_read_support_format_zip(handle_);
        int result = ARCHIVE_FATAL;
        if (path.empty()) {
            result = archive_read_open_memory(handle_, bytes.data(), bytes.size());
        } else {
            const std::string native = NativePath(path);
            if (!IsRegularFile(native))
                return Fail(FailureKind::Io, "not a file: " + native);
            result = archive_read_open_filename(handle_, native.c_str(), kBlockSize);
        }
        if (result != ARCHIVE_OK)
            return Fail(FailureKind::Damaged, ErrorText(handle_, "not a ZIP archive"));
        return LumStatus::Success();
    }

    // The next member's header; false at the end or on damage (`damaged`).
    bool Next(ZipMemberInfo& info, bool& damaged)
    {
        const ArchiveLocaleScope locale;
        struct archive_entry* entry = nullptr;
        const int result = archive_read_next_header(handle_, &entry);
        // A libarchive warning still yields the member; only results below a warning count as
        // damage.
        damaged = result != ARCHIVE_EOF && result < ARCHIVE_WARN;
        if (result == ARCHIVE_EOF || damaged)
            return false;
        const char* raw = archive_entry_pathname(entry);
        // A name libarchive cannot give becomes empty and so never counts as a file.
        info.name = raw != nullptr ? ToUtf8(DecodeArchiveMemberName(raw)) : std::string();
        const mode_t type = archive_entry_filetype(entry);
        // A member whose mode names no type at all is a plain file.
        info.isFile = (type == AE_IFREG || type == 0) && !info.name.empty() && info.name.back() != '/';
        // An unknown size reads as 0, so it passes Read's declared-size check and only the data
        // limit bounds it.
        info.declaredSize = archive_entry_size_is_set(entry) ? uint64_t(archive_entry_size(entry)) : 0;
        info.encrypted = archive_entry_is_encrypted(entry) != 0;
        return true;
    }

    // The current member's data, at most `limit` bytes. TooLarge past it.
    [[nodiscard]] LumResult<std::string> Data(uint64_t limit)
    {
        const ArchiveLocaleScope locale;
        std::string data;
        std::vector<char> block(kBlockSize);
        for (;;) {
            // Each round reads up to one block; a result of 0 marks the member's end.
            const la_ssize_t got = archive_read_data(handle_, block.data(), block.size());
            if (got == 0)
                return data;
            if (got < 0)
                return Fail(FailureKind::Damaged, ErrorText(handle_, "a member cannot be decoded"));
            // The limit is checked before appending, so data never exceeds it and reading stops as
            // soon as a member proves too large.
            if (uint64_t(data.size()) + uint64_t(got) > limit)
                return Fail(FailureKind::TooLarge, "a member holds more data than the reader takes");
            data.append(block.data(), size_t(got));
        }
    }

private:
    struct archive* handle_ = nullptr;
};

LumResult<std::vector<ZipMemberInfo>> ZipMemberReader::List() const
{
    Handle handle;
    if (LumStatus opened = handle.Open(path_, bytes_); !opened)
        return opened.Failure();
    std::vector<ZipMemberInfo> members;
    ZipMemberInfo info;
    bool damaged = false;
    while (handle.Next(info, damaged)) {
        // Reaching the member cap fails the whole listing rather than truncating it.
        if (members.size() >= limits_.members)
            return Fail(FailureKind::TooLarge, "the container holds too many members");
        members.push_back(info);
    }
    // Damage after at least one member returns the members read so far, with no sign that the list
    // was cut short.
    if (damaged && members.empty())
        return Fail(FailureKind::Damaged, "not a ZIP archive, or damaged at its first member");
    return members;
}

LumResult<std::map<std::string, std::string>> ZipMemberReader::Read(const std::set<std::string>& names,
    std::set<std::string>* tooLarge) const
{
    Handle handle;
    if (LumStatus opened = handle.Open(path_, bytes_); !opened)
        return opened.Failure();
    std::map<std::string, std::string> found;
    uint64_t total = 0;
    size_t seen = 0;
    ZipMemberInfo info;
    bool damaged = false;
    // The pass stops as soon as every wanted name is found, so later members are never decoded or
    // counted. A name that never appears keeps the loop running to the end.
    while (found.size() < names.size() && handle.Next(info, damaged)) {
        // seen counts every header, files or not, against the member cap.
        if (++seen > limits_.members)
            return Fail(FailureKind::TooLarge, "the container holds too many members");
        // The first member of a name counts; a later twin is passed over.
        if (!info.isFile || names.count(info.name) == 0 || found.count(info.name) != 0)
            continue;
        // An encrypted wanted member fails the whole call, even when other names were already
        // found.
        if (info.encrypted)
            return Fail(FailureKind::Encrypted, "the member " + info.name + " is encrypted");
        // total never passes totalBytes, because each member is read under what remains of it.
        // With memberBytes 10 and totalBytes 25, after two members of 10 bytes the limit is 5.
        const uint64_t limit = std::min(limits_.memberBytes, limits_.totalBytes - total);
        // A declared size over the per-member cap skips the member without reading it; it is only
        // noted, and the pass goes on.
        if (info.declaredSize > limits_.memberBytes) {
            if (tooLarge != nullptr)
                tooLarge->insert(info.name);
            continue;
        }
        LumResult<std::string> data = handle.Data(limit);
        if (!data) {
            if (data.Kind() != FailureKind::TooLarge)
                return data.Failure();
            // Over the total: the wanted members together are too large.
            if (limit < limits_.memberBytes)
                return Fail(FailureKind::TooLarge, "the container's documents are too large together");
            if (tooLarge != nullptr)
                tooLarge->insert(info.name);
            continue;
        }
        total += data.Value().size();
        found.emplace(info.name, data.TakeValue());
    }
    // Damage after any header returns what was found, and wanted names that were not reached are
    // simply absent.
    if (damaged && seen == 0)
        return Fail(FailureKind::Damaged, "not a ZIP archive, or damaged at its first member");
    return found;
}
