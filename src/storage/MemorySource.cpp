/*
 * Each read advances a cursor over the caller's span; an overlong read throws before anything is
 * copied or moved.
 */
#include "storage/MemorySource.h"

#include "storage/ParseFailure.h"

#include <cstring>

void MemorySource::Read(void* buffer, uint32_t length)
{
    if (length > Remaining())
        throw ParseFailure("record runs past the end of the data");
    if (buffer == nullptr || length == 0)
        return;
    std::memcpy(buffer, bytes_.data() + position_, length);
    position_ += length;
}
