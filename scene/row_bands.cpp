#include "scene/row_bands.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

namespace tav {

namespace {

class BandPool {
public:
    BandPool()
    {
        const int processors = UsableProcessors();
        for (int i = 1; i < std::min(processors, 64); ++i) workers_.emplace_back([this] { Serve(); });
    }

    ~BandPool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread &worker : workers_) worker.join();
    }

    BandPool(const BandPool &) = delete;
    BandPool &operator=(const BandPool &) = delete;

    int Threads() const { return static_cast<int>(workers_.size()) + 1; }

    // False when the pool is already running a job: the caller then works
    // alone.
    bool Run(int bands, const std::function<void(int)> &band)
    {
        if (busy_.exchange(true)) return false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &band;
            bands_ = bands;
            next_.store(0);
            finished_ = 0;
            ++generation_;
        }
        wake_.notify_all();
        const int done = Work();
        {
            std::unique_lock<std::mutex> lock(mutex_);
            finished_ += done;
            // No worker may still be inside this job when the next one sets
            // up its counters.
            finishedAll_.wait(lock, [this] { return finished_ == bands_ && active_ == 0; });
            job_ = nullptr;
        }
        busy_.store(false);
        return true;
    }

private:
    // Takes bands until none is left; the number it ran.
    int Work()
    {
        int done = 0;
        for (int i = next_.fetch_add(1); i < bands_; i = next_.fetch_add(1)) {
            (*job_)(i);
            ++done;
        }
        return done;
    }

    void Serve()
    {
        uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && job_); });
                if (stopping_) return;
                seen = generation_;
                ++active_;
            }
            const int done = Work();
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ += done;
            --active_;
            if (finished_ == bands_ && active_ == 0) finishedAll_.notify_one();
        }
    }

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, finishedAll_;
    std::atomic<bool> busy_{false};
    std::atomic<int> next_{0};
    const std::function<void(int)> *job_ = nullptr;
    int bands_ = 0;
    int finished_ = 0;
    int active_ = 0;  // workers inside the current job
    uint64_t generation_ = 0;
    bool stopping_ = false;
};

BandPool &Pool()
{
    static BandPool pool;
    return pool;
}

}  // namespace

int UsableProcessors()
{
    // A program limited to some processors (a container's CPU set, taskset)
    // that started a thread for every processor of the machine would have
    // its bands wait on each other's time slices.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void ForRowBands(int rows, int64_t pixels, const std::function<void(int first, int end)> &work, int64_t minBandPixels)
{
    if (rows <= 0) return;
    BandPool &pool = Pool();
    const int64_t wanted = std::min<int64_t>({pixels / std::max<int64_t>(minBandPixels, 1), rows,
                                              int64_t(pool.Threads())});
    const int bands = static_cast<int>(std::max<int64_t>(wanted, 1));
    const auto bandStart = [rows, bands](int i) { return static_cast<int>(int64_t(rows) * i / bands); };
    const std::function<void(int)> band = [&](int i) { work(bandStart(i), bandStart(i + 1)); };
    if (bands > 1 && pool.Run(bands, band)) return;
    for (int i = 0; i < bands; ++i) band(i);
}

}  // namespace tav
