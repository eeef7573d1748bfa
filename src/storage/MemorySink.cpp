/*
 * Appends each written block to the owned vector, in call order.
 */
#include "storage/MemorySink.h"

void MemorySink::Write(const void* bytes, uint32_t length)
{
    const auto* in = static_cast<const uint8_t*>(bytes);
    bytes_.insert(bytes_.end(), in, in + length);
}
