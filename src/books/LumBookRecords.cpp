/*
 * Replaces the record area: cuts the file at the header's record offset, saves the option node
 * there, appends its digest and flushes.
 */
#include "books/LumBookRecords.h"

#include "platform/LittleEndian.h"
#include "storage/LumCrypt.h"
#include "storage/LumFile.h"
#include "storage/LumOpt.h"

uint32_t ReadRecordOffset(LumFile& file)
{
    uint8_t bytes[4];
    file.Read(bytes, 4, 36);
    return Le32(bytes);
}

void RewriteRecords(LumFile& file, LumOpt& node)
{
    const int64_t recordOffset = ReadRecordOffset(file);
    file.Truncate(recordOffset);
    FileSink sink(file, recordOffset);
    node.SaveTo(sink);
    file.WriteDigest(kDigestLength, kDigestPasses, RecordSeed, recordOffset, sink.Position());
    file.Flush();
}
