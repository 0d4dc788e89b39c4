// How the programs keep the memory they free.
#pragma once

#include <cstddef>

namespace tervan {

// The C library hands freed memory at the top of the heap back to the system
// as soon as more than 128 KiB of it is free, and serves blocks of 128 KiB
// and more from fresh mappings of their own; it raises both limits only
// after it has seen such a block freed.  Every window closed and opened
// again, and every calculation run again, then gets its memory anew from the
// system, page by page, and on some machines each fresh page costs more than
// the work done in it.
//
// The programs set both limits at once where the C library would take them
// after its largest block: blocks below 32 MiB come from the heap, and up to
// 64 MiB of freed heap is kept for the next window or run.  Called first
// thing in main(), by both programs and by the benchmarks that stand in for
// them.  Returns false when the C library refused a limit (the program goes
// on with the library's own).
bool KeepFreedMemory();

// The limits KeepFreedMemory() sets, in bytes.
inline constexpr std::size_t kLargeBlockBytes = std::size_t{32} << 20;
inline constexpr std::size_t kKeptFreeBytes = std::size_t{64} << 20;

} // namespace tervan
