#include "WorkerThreads.h"

namespace zentavio::flm {

WorkerThreads::WorkerThreads(unsigned count)
{
    for (unsigned share = 0; share < count; ++share)
        threads_.emplace_back([this, share] { run(share); });
}

WorkerThreads::~WorkerThreads()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    started_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void WorkerThreads::start(std::function<void(unsigned)> work)
{
    {
        std::lock_guard lock(mutex_);
        work_ = std::move(work);
        running_ = count();
        ++generation_;
    }
    started_.notify_all();
}

void WorkerThreads::wait()
{
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return running_ == 0; });
}

void WorkerThreads::run(unsigned share)
{
    unsigned long seen = 0;
    for (;;) {
        std::function<void(unsigned)> work;
        {
            std::unique_lock lock(mutex_);
            started_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_)
                return;
            seen = generation_;
            work = work_;
        }
        work(share);
        std::lock_guard lock(mutex_);
        if (--running_ == 0)
            ended_.notify_all();
    }
}

} // namespace zentavio::flm
