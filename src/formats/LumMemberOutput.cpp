#include "formats/LumMemberOutput.h"

#include "formats/LumCrc16.h"
#include "formats/LumCrc32.h"
#include "storage/IoFailure.h"
#include "storage/WidePath.h"

#include <algorithm>

namespace {

constexpr int kClusterBits = 16;
constexpr int kClusterCount = 2;

}  // namespace

LumMemberOutput::LumMemberOutput(Check check, uint64_t declaredSize)
    : check_(check), declaredSize_(declaredSize), crc32_(LumCrc32::kStart)
{
}

bool LumMemberOutput::Create(const std::u16string& path)
{
    const FileHandle handle = WideCreateFile(path);
    if (handle == kInvalidFileHandle)
        return false;
    file_.Attach(handle, kClusterBits, kClusterCount);
    path_ = path;
    return true;
}

void LumMemberOutput::Write(const uint8_t* data, size_t length)
{
    length = size_t(std::min<uint64_t>(length, Remaining()));
    if (length == 0)
        return;
    if (check_ == Check::Crc16)
        crc16_ = LumCrc16::Update(crc16_, data, length);
    else
        crc32_ = LumCrc32::Update(crc32_, data, length);
    file_.Write(data, uint32_t(length), int64_t(written_));
    written_ += length;
}

void LumMemberOutput::Close()
{
    file_.Close();
}

void LumMemberOutput::Discard()
{
    try {
        file_.Close();
    } catch (...) {
        // The file goes away anyway; a failed write-back changes nothing.
    }
    if (!path_.empty())
        WideDeleteFile(path_);
}

LumMemberOutput::Outcome LumMemberOutput::Extract(const std::u16string& path, Check check, uint64_t declaredSize,
    uint32_t storedCrc, const std::function<bool(LumMemberOutput&)>& decode)
{
    LumMemberOutput out(check, declaredSize);
    if (!out.Create(path))
        return Outcome::NotCreated;
    bool decoded = false;
    try {
        decoded = decode(out);
        if (decoded)
            out.Close();
    } catch (const IoFailure&) {
        decoded = false;
    }
    if (!decoded) {
        // A damaged stream leaves no half-written file behind.
        out.Discard();
        return Outcome::Damaged;
    }
    const uint32_t crc = check == Check::Crc16 ? out.Crc16() : out.Crc32();
    if (crc != storedCrc || out.Written() != declaredSize)
        WideDeleteFile(path);
    return Outcome::Finished;
}
