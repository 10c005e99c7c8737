#pragma once

// Owners of global memory for a scope: a block that is freed when its owner goes, and a lock that
// is undone when it goes. Declare the lock after the block it locks, so that it is undone first.

#include <cstdint>
#include <utility>

#include "platform/kernel/Memory.h"

namespace zentavio::platform {

class GlobalBlock {
public:
    GlobalBlock() = default;
    // Allocates at once; an allocation that fails leaves the owner empty (test it with bool).
    GlobalBlock(unsigned flags, std::uint64_t size) : handle_(globalAlloc(flags, size)) {}
    ~GlobalBlock() { reset(); }
    GlobalBlock(GlobalBlock&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}
    GlobalBlock& operator=(GlobalBlock&& other) noexcept
    {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, 0);
        }
        return *this;
    }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;

    MemoryHandle handle() const { return handle_; }
    explicit operator bool() const { return handle_ != 0; }
    // Frees the block now.
    void reset()
    {
        if (handle_)
            globalFree(std::exchange(handle_, 0));
    }

private:
    MemoryHandle handle_ = 0;
};

class GlobalLock {
public:
    GlobalLock() = default;
    // Locks `block`, which it does not own; a block that is not there gives an empty lock.
    explicit GlobalLock(MemoryHandle block) : block_(block), address_(globalLock(block)) {}
    ~GlobalLock() { reset(); }
    GlobalLock(GlobalLock&& other) noexcept
        : block_(std::exchange(other.block_, 0)), address_(std::exchange(other.address_, nullptr))
    {
    }
    GlobalLock& operator=(GlobalLock&& other) noexcept
    {
        if (this != &other) {
            reset();
            block_ = std::exchange(other.block_, 0);
            address_ = std::exchange(other.address_, nullptr);
        }
        return *this;
    }
    GlobalLock(const GlobalLock&) = delete;
    GlobalLock& operator=(const GlobalLock&) = delete;

    void* address() const { return address_; }
    template <class T> T* as() const { return static_cast<T*>(address_); }
    explicit operator bool() const { return address_ != nullptr; }
    // Undoes the lock now.
    void reset()
    {
        if (address_)
            globalUnlock(block_);
        block_ = 0;
        address_ = nullptr;
    }

private:
    MemoryHandle block_ = 0;
    void* address_ = nullptr;
};

} // namespace zentavio::platform
