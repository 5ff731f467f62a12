#pragma once
// The C heap's policy a program may choose at its start: memory freed on the
// heap stays there for the next blocks instead of going back to the system.
// It is a setting of the whole process, so the engine never sets it itself:
// both programs and the benchmarks do, before any other work.
//
// By default glibc gives back the top of its heap once 128 KiB are free
// there, and serves a block from that size up (a bound it moves as blocks
// are freed) from a mapping of its own, unmapped at the block's free. Either
// way the next statement that needs the memory touches it for the first time
// again, a page fault for every 4 KiB: the first run of a statement after a
// larger one paid for each page its heap had held before. Kept, each of the
// process's heaps (glibc gives threads arenas of their own, up to eight per
// core) holds at most its highest use plus kHeapTopKeptBytes, whoever freed
// the memory.
#include <cstddef>

// Blocks below this come from the heap (glibc's largest bound for it).
inline constexpr size_t kHeapMappedFromBytes = size_t{32} << 20;
// Free memory at the heap's top up to this stays for the next blocks.
inline constexpr size_t kHeapTopKeptBytes = size_t{64} << 20;

// Sets both bounds; whether the C library took them (an allocator that is
// not glibc's, a sanitizer's, keeps its own policy).
bool KeepFreedHeapMemory();
