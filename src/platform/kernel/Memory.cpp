/*
 * Hands out memory blocks by number and keeps the process from being promised more than the
 * machine can give. One mutex-guarded table maps each handle to its address, size and lock count,
 * and the sum of the requested sizes is kept beside it. A request is first measured against the
 * room left, taken from the kernel's figures and an optional artificial limit, and only then
 * served: small blocks from the C heap, large ones from mappings of their own. Resizing may move a
 * block between these two kinds unless it is locked, so an address should be held only between
 * lock and unlock.
 */
#include "platform/kernel/Memory.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zentavio::platform {
namespace {

// The size is what the caller asked for, not what was really obtained. While mappedBytes is
// nonzero the data must go back through munmap, otherwise through free, so both fields have to
// change together.
struct Block {
    void* data = nullptr;
    std::uint64_t size = 0;
    unsigned locks = 0;
    std::uint64_t mappedBytes = 0; // a large block's own mapping; 0 for a block from the heap
};

// Blocks from this size on get pages of their own: they come zero-filled from the kernel at
// no cost, are asked for in 2 MB pages (one fault where there would be 512, which is most of
// what reading a movie into fresh memory costs), and go back to the system when freed.
constexpr std::uint64_t ownPagesFrom = std::uint64_t{1} << 20;
constexpr std::uintptr_t largePage = std::uintptr_t{2} << 20;

// Returns null on failure. Only whole, aligned 2 MB stretches inside the mapping are advised: 4 MB
// mapped at address 3 MB has begin 4 MB and end 6 MB, so one large page is asked for. A short
// mapping may contain none; the comparison then also keeps the unsigned difference from wrapping.
// The advice is optional, so its result is ignored.
void* mapPages(std::uint64_t bytes)
{
    void* data = ::mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        return nullptr;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(largePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    return data;
}

// Gives back the memory only; the caller must still erase or overwrite the table entry and adjust
// liveBytes.
void release(Block& block)
{
    if (block.mappedBytes)
        ::munmap(block.data, static_cast<std::size_t>(block.mappedBytes));
    else
        std::free(block.data);
}

struct Heap {
    std::mutex mutex;
    std::unordered_map<MemoryHandle, Block> blocks;
    MemoryHandle nextHandle = 1;
    // Sum of the sizes of the blocks in the table; every change of a block's size has to be
    // matched here.
    std::uint64_t liveBytes = 0;
    std::optional<std::uint64_t> limit;
    // The value of liveBytes when the limit was set, so that blocks already held then do not count
    // against it.
    std::uint64_t liveBytesAtLimit = 0;
};

Heap& heap()
{
    static Heap h;
    return h;
}

constexpr std::uint64_t unlimited = std::numeric_limits<std::uint64_t>::max();

// Reads "Key:   12345 kB" from /proc/meminfo.
std::uint64_t meminfoBytes(const char* key)
{
    std::ifstream in("/proc/meminfo");
    std::string name;
    std::uint64_t value = 0;
    std::string unit;
    // The name is read with its colon, so the key must carry one too. Reading the rest of the line
    // as the unit also copes with lines that have none. A missing file or key gives unlimited,
    // which drops out of the later minimum.
    while (in >> name >> value) {
        std::getline(in, unit);
        if (name == key)
            return value * 1024;
    }
    return unlimited;
}

// A missing file, the word "max" and text that is no number all count as no limit.
std::uint64_t readNumber(const char* path)
{
    std::ifstream in(path);
    std::string text;
    if (!(in >> text) || text == "max")
        return unlimited;
    try {
        return std::stoull(text);
    } catch (...) {
        return unlimited;
    }
}

std::uint64_t cgroupRoom()
{
    const std::uint64_t max = readNumber("/sys/fs/cgroup/memory.max");
    if (max == unlimited)
        return unlimited;
    // With the usage unknown, the whole limit is taken as room. The comparison below stops the
    // unsigned subtraction from wrapping once usage has reached the limit.
    const std::uint64_t current = readNumber("/sys/fs/cgroup/memory.current");
    if (current == unlimited)
        return max;
    return current >= max ? 0 : max - current;
}

std::uint64_t addressSpaceRoom()
{
    std::uint64_t room = unlimited;
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        // A limit that is unset or cannot be queried is skipped, so the other one can still lower
        // the result.
        rlimit lim{};
        if (getrlimit(resource, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY)
            continue;
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        statm >> pages;
        const std::uint64_t used = pages * 4096;
        const std::uint64_t cap = lim.rlim_cur;
        room = std::min(room, used >= cap ? 0 : cap - used);
    }
    return room;
}

std::uint64_t machineRoom()
{
    std::uint64_t room = meminfoBytes("MemAvailable:");
    room = std::min(room, cgroupRoom());
    room = std::min(room, addressSpaceRoom());
    // When no source gives a figure, a finite 1 TiB is reported instead of the marker value.
    return room == unlimited ? std::uint64_t{1} << 40 : room;
}

// Called with the heap locked.
std::uint64_t roomLocked(Heap& h)
{
    std::uint64_t room = machineRoom();
    if (h.limit) {
        // Only growth since the limit was set is charged. With a limit of 1000 set at 5000 live
        // bytes, 5300 live bytes leave 700; falling below 5000 counts as zero use and does not
        // raise the room above 1000.
        const std::uint64_t used = h.liveBytes > h.liveBytesAtLimit ? h.liveBytes - h.liveBytesAtLimit : 0;
        room = std::min(room, *h.limit > used ? *h.limit - used : 0);
    }
    return room;
}

// The pointer is good only while the mutex is held, since another thread could erase the entry.
Block* find(Heap& h, MemoryHandle handle)
{
    auto it = h.blocks.find(handle);
    return it == h.blocks.end() ? nullptr : &it->second;
}

} // namespace

MemoryHandle globalAlloc(unsigned flags, std::uint64_t size)
{
    Heap& h = heap();
    // Held from the room check to the table entry, so that two threads cannot both claim the same
    // remainder of a set limit.
    std::lock_guard lock(h.mutex);
    if (size > roomLocked(h) || size > std::numeric_limits<std::size_t>::max())
        return 0;
    // A zero-byte request still gets a distinct address.
    const std::size_t bytes = static_cast<std::size_t>(std::max<std::uint64_t>(size, 1));
    const bool ownPages = size >= ownPagesFrom;
    // The zero-fill flag matters only for the C heap, because fresh mappings are zero already.
    void* data = ownPages ? mapPages(size) : (flags & memZeroInit) ? std::calloc(bytes, 1) : std::malloc(bytes);
    if (!data)
        return 0;
    MemoryHandle handle = h.nextHandle++;
    // After the counter wraps round, 0 must be skipped because it means failure, and so must
    // numbers still in use.
    while (handle == 0 || h.blocks.count(handle))
        handle = h.nextHandle++;
    h.blocks.emplace(handle, Block{data, size, 0, ownPages ? size : 0});
    h.liveBytes += size;
    return handle;
}

MemoryHandle globalReAlloc(MemoryHandle handle, std::uint64_t size, unsigned flags)
{
    Heap& h = heap();
    std::lock_guard lock(h.mutex);
    Block* block = find(h, handle);
    if (!block)
        return 0;
    if (block->locks > 0) {
        // A locked block keeps its address: it may shrink in place but not grow.
        if (size > block->size)
            return 0;
        h.liveBytes = h.liveBytes - block->size + size;
        // The memory itself is untouched and mappedBytes stays, so a large block shrunk here below
        // 1 MB is still a mapping and is released as one.
        block->size = size;
        return handle;
    }
    // Only the growth needs room: going from 300 to 500 bytes asks for 200.
    if (size > block->size && size - block->size > roomLocked(h))
        return 0;
    if (size > std::numeric_limits<std::size_t>::max())
        return 0;
    const std::size_t bytes = static_cast<std::size_t>(std::max<std::uint64_t>(size, 1));
    void* data = nullptr;
    std::uint64_t mapped = 0;
    bool freshPages = false; // pages just mapped come zero-filled
    if (!block->mappedBytes && size < ownPagesFrom) {
        data = std::realloc(block->data, bytes);
        if (!data)
            return 0;
    } else if (block->mappedBytes && size >= ownPagesFrom && size <= block->mappedBytes) {
        // A large block changes in place within its pages and gives whole pages beyond its new
        // end back.
        const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
        // Rounded up to whole pages: with 4096-byte pages, 1050000 bytes keep 257 pages, or
        // 1052672 bytes. If unmapping the tail fails, mappedBytes keeps its old value and the
        // later release still covers everything.
        const std::uint64_t kept = (size + page - 1) / page * page;
        if (kept < block->mappedBytes &&
            ::munmap(static_cast<char*>(block->data) + kept, static_cast<std::size_t>(block->mappedBytes - kept)) == 0)
            block->mappedBytes = kept;
        data = block->data;
        mapped = block->mappedBytes;
    } else {
        // Into a block of the kind the new size wants; what grows is zero-filled below.
        mapped = size >= ownPagesFrom ? size : 0;
        data = mapped ? mapPages(size) : std::malloc(bytes);
        if (!data)
            return 0;
        // The smaller of the two sizes is copied, so neither block is overrun. The old block is
        // released only after the new one exists, which leaves it intact on failure.
        std::memcpy(data, block->data, static_cast<std::size_t>(std::min(size, block->size)));
        release(*block);
        freshPages = mapped != 0;
    }
    // Growth within kept pages can uncover bytes from before an earlier shrink, and realloc leaves
    // new bytes undefined, so both need clearing.
    if ((flags & memZeroInit) && size > block->size && !freshPages)
        std::memset(static_cast<char*>(data) + block->size, 0, static_cast<std::size_t>(size - block->size));
    h.liveBytes = h.liveBytes - block->size + size;
    block->data = data;
    block->size = size;
    block->mappedBytes = mapped;
    return handle;
}

// The lock count is not consulted: a locked block is freed too, and its address is dead from then
// on.
MemoryHandle globalFree(MemoryHandle handle)
{
    Heap& h = heap();
    std::lock_guard lock(h.mutex);
    auto it = h.blocks.find(handle);
    if (it == h.blocks.end())
        return handle;
    release(it->second);
    h.liveBytes -= it->second.size;
    h.blocks.erase(it);
    return 0;
}

void* globalLock(MemoryHandle handle)
{
    Heap& h = heap();
    std::lock_guard lock(h.mutex);
    Block* block = find(h, handle);
    if (!block)
        return nullptr;
    // Locks nest; the address stays fixed under resizing until each lock has been matched by an
    // unlock.
    ++block->locks;
    return block->data;
}

bool globalUnlock(MemoryHandle handle)
{
    Heap& h = heap();
    std::lock_guard lock(h.mutex);
    Block* block = find(h, handle);
    // False also covers an unknown handle and a block that was not locked, so the count never
    // drops below zero.
    if (!block || block->locks == 0)
        return false;
    --block->locks;
    return block->locks > 0;
}

std::uint64_t globalSize(MemoryHandle handle)
{
    Heap& h = heap();
    std::lock_guard lock(h.mutex);
    Block* block = find(h, handle);
    return block ? block->size : 0;
}

unsigned globalLockCount(MemoryHandle handle)
{
    Heap& h = heap();
    std::lock_guard lock(h.mutex);
    Block* block = find(h, handle);
    return block ? block->locks : 0;
}

// Nothing is moved or freed and the argument is ignored; the result is just the current room.
std::uint64_t globalCompact(std::uint64_t)
{
    Heap& h = heap();
    std::lock_guard lock(h.mutex);
    return roomLocked(h);
}

std::uint64_t liveBlockCount()
{
    Heap& h = heap();
    std::lock_guard lock(h.mutex);
    return h.blocks.size();
}

// Leaves out the artificial limit, unlike the check made when allocating.
std::uint64_t availableMemory()
{
    return machineRoom();
}

void setAvailableMemoryLimit(std::optional<std::uint64_t> bytes)
{
    Heap& h = heap();
    std::lock_guard lock(h.mutex);
    h.limit = bytes;
    h.liveBytesAtLimit = h.liveBytes;
}

} // namespace zentavio::platform
