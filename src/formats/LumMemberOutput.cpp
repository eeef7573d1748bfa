/*
 * Writes one member's bytes through LumFile while keeping a byte count and the chosen CRC, then
 * checks both against the header in Finish. Create must succeed before Write. Finish or Discard
 * ends the file, and every failing path removes it by the path that Create kept.
 */
#include "formats/LumMemberOutput.h"

#include "formats/LumCrc16.h"
#include "formats/LumCrc32.h"
#include "storage/IoFailure.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <string>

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
    // Example: with a declared size of 10, 8 bytes written and 5 offered, only 2 bytes go into the
    // CRC and the file; the other 3 are dropped without notice.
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

LumStatus LumMemberOutput::Finish(uint32_t storedCrc)
{
    file_.Close();
    // The length is checked before the CRC, so a member that comes out short or long reports its
    // size rather than a CRC mismatch.
    if (written_ != declaredSize_) {
        Discard();
        return Fail(FailureKind::Damaged, "the member came out " + std::to_string(written_) + " bytes long, its header says "
                + std::to_string(declaredSize_));
    }
    const uint32_t crc = check_ == Check::Crc16 ? Crc16() : Crc32();
    if (crc != storedCrc) {
        Discard();
        return Fail(FailureKind::Damaged, "CRC error: the member's data differs from what its header declares");
    }
    return LumStatus::Success();
}

void LumMemberOutput::Discard()
{
    try {
        file_.Close();
    } catch (const IoFailure&) {
        // The file goes away anyway; a failed write-back changes nothing.
    }
    if (!path_.empty())
        WideDeleteFile(path_);
    path_.clear();
}
