/*
 * Keeps a set of threads that sleep between pieces of work, and drives batches of frames through
 * them. start publishes the work under the mutex with a new generation number, each thread runs
 * its share once, and the last to finish wakes wait. Each start needs its wait before the next,
 * since start resets the running count.
 */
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
    // A thread that first gets the lock after start still sees generation 1 differ from 0 and
    // takes the work.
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
        // Runs unlocked, so the shares work in parallel.
        work(share);
        std::lock_guard lock(mutex_);
        if (--running_ == 0)
            ended_.notify_all();
    }
}

bool runBatches(WorkerThreads& workers, const Batches& batches, unsigned first)
{
    const unsigned threads = workers.count();
    unsigned side = 0;
    unsigned ready = batches.gather(side, first);
    unsigned waiting = 0; // converted frames of the other side, still to be written
    unsigned waitingFirst = 0;
    while (ready > 0 || waiting > 0) {
        if (ready > 0) {
            workers.start([&, side, ready, first](unsigned share) {
                for (unsigned k = share; k < ready; k += threads)
                    batches.convert(share, side, k, first + k);
            });
        }
        const bool written = waiting == 0 || batches.write(1 - side, waitingFirst, waiting);
        // The write above has freed the other side, so it can be refilled while this side
        // converts.
        const unsigned next = written && ready > 0 ? batches.gather(1 - side, first + ready) : 0;
        // Comes before the return on a failed write too, because the workers still use `batches`
        // and `threads` by reference.
        if (ready > 0)
            workers.wait();
        if (!written)
            return false;
        waiting = ready;
        waitingFirst = first;
        first += ready;
        ready = next;
        side = 1 - side;
    }
    return true;
}

} // namespace zentavio::flm
