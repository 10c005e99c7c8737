#pragma once

// A fixed set of threads that run one piece of work each, batch after batch. Threads are made
// once: starting and ending threads for every batch costs the whole process the kernel's work
// on its address space.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zentavio::flm {

class WorkerThreads {
public:
    explicit WorkerThreads(unsigned count);
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    unsigned count() const { return static_cast<unsigned>(threads_.size()); }
    // Starts work(share) on every thread, share 0 to count() - 1, and returns at once.
    void start(std::function<void(unsigned share)> work);
    // Returns when every share of the started work has ended.
    void wait();

private:
    void run(unsigned share);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable started_;
    std::condition_variable ended_;
    std::function<void(unsigned)> work_;
    unsigned long generation_ = 0;
    unsigned running_ = 0;
    bool stopping_ = false;
};

// Frames in batches: the main thread gathers a batch (gather), the workers convert it, a share of
// each batch a thread (convert), and the main thread writes it (write) while the next batch is
// converted and the one after it gathered. Two sides of buffers take turns: a batch is gathered
// into one side and converted from it into that side's output, while the other side's output is
// written. Frames are numbered from `first` on and written in their order.
struct Batches {
    // Makes up to `batch` frames from `frame` on ready on `side`; returns how many (0 ends).
    std::function<unsigned(unsigned side, unsigned frame)> gather;
    // Converts frame `frame`, place k of its batch on `side`, on the thread of `share`.
    std::function<void(unsigned share, unsigned side, unsigned k, unsigned frame)> convert;
    // Writes the n converted frames of `side`, the first of them `frame`; false stops all.
    std::function<bool(unsigned side, unsigned frame, unsigned n)> write;
};

// Runs the batches until gather has no more frames or write fails; false when write failed.
bool runBatches(WorkerThreads& workers, const Batches& batches, unsigned first = 1);

} // namespace zentavio::flm
