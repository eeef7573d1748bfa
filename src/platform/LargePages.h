#pragma once
// Asks the kernel to back a large buffer with huge pages where it can, so
// that filling it fresh takes a few hundred page faults instead of one per
// 4 KiB. Nothing happens where the system has no such pages; the buffer
// works the same either way.
#include <cstddef>

void PreferLargePages(void* start, size_t length);

// Makes the kernel back [start, start + length) with memory now, as
// writing it would, so that a thread filling it later takes no page
// faults. Returns false where that cannot be done (nothing happened).
bool PopulatePages(void* start, size_t length);
