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

} // namespace zentavio::flm
