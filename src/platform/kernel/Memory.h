#pragma once

// Global memory blocks: movable blocks addressed by handle, locked to get their address.
// Sizes are 64-bit inside. An allocation that the machine's available memory cannot hold fails
// at once (handle 0), so callers report "no memory" instead of the process being killed later
// when the pages are first touched.

#include <cstdint>
#include <optional>

namespace zentavio::platform {

using MemoryHandle = std::uint32_t; // 0: no block

enum MemoryFlags : unsigned {
    memFixed = 0x0000,
    memMoveable = 0x0002,
    memZeroInit = 0x0040,
};

MemoryHandle globalAlloc(unsigned flags, std::uint64_t size);
// Resizes the block; returns the handle, or 0 when the new size cannot be had (the old block
// then stays as it was). memZeroInit zero-fills the part that grows. A locked block never moves:
// it shrinks in place and cannot grow.
MemoryHandle globalReAlloc(MemoryHandle block, std::uint64_t size, unsigned flags);
// Returns 0 when the block was freed, the handle itself when it was not a live block.
MemoryHandle globalFree(MemoryHandle block);
void* globalLock(MemoryHandle block);
// Returns true while the block is still locked after this call.
bool globalUnlock(MemoryHandle block);
std::uint64_t globalSize(MemoryHandle block);
unsigned globalLockCount(MemoryHandle block);

// The largest block that an allocation could get now, in bytes.
std::uint64_t globalCompact(std::uint64_t wanted);

// The number of live blocks; tests use it to see that an operation released what it took.
std::uint64_t liveBlockCount();

// Bytes the machine can still give: the kernel's estimate of available memory, bounded by the
// cgroup's limit and the address-space limit where those are set.
std::uint64_t availableMemory();

// Pretends the machine has at most `bytes` available (tests of the no-memory paths).
// std::nullopt measures the machine again.
void setAvailableMemoryLimit(std::optional<std::uint64_t> bytes);

class ScopedMemoryLimit {
public:
    explicit ScopedMemoryLimit(std::uint64_t bytes) { setAvailableMemoryLimit(bytes); }
    ~ScopedMemoryLimit() { setAvailableMemoryLimit(std::nullopt); }
    ScopedMemoryLimit(const ScopedMemoryLimit&) = delete;
    ScopedMemoryLimit& operator=(const ScopedMemoryLimit&) = delete;
};

} // namespace zentavio::platform
