// Work over a range of independent items shared among the machine's cores.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace tervan {

// Runs work(from, to) over [begin, end), shared among the cores when the
// range is large (parts of at least `leastPerPart` items, on at most
// `mostCores`); the first failure of any part is thrown here.  `work` is
// called from several threads at once: it writes only the items of its
// own part.
template <typename Work>
void ShareAmongCores(size_t begin, size_t end, const Work &work, size_t mostCores = 8,
                     size_t leastPerPart = 64) {
    const size_t cores =
        std::clamp<size_t>(std::thread::hardware_concurrency(), 1, std::max<size_t>(1, mostCores));
    const size_t count = end > begin ? end - begin : 0;
    const size_t parts = std::min(cores, count / std::max<size_t>(1, leastPerPart));
    if (parts <= 1) {
        work(begin, end);
        return;
    }
    std::vector<std::exception_ptr> failed(parts);
    std::vector<std::thread> helpers;
    const auto part = [&](size_t p) {
        try {
            work(begin + count * p / parts, begin + count * (p + 1) / parts);
        } catch (...) {
            failed[p] = std::current_exception();
        }
    };
    for (size_t p = 1; p < parts; ++p)
        helpers.emplace_back(part, p);
    part(0);
    for (std::thread &t : helpers)
        t.join();
    for (const std::exception_ptr &e : failed)
        if (e)
            std::rethrow_exception(e);
}

// The same in chunks of `chunk` items that the calling thread and up to
// `mostCores` - 1 helpers take in turn, so that a core held up (a loaded
// machine) holds up only the chunk it took, not a share of the range.
// Between its chunks the calling thread tells `told(done)`, the items
// finished so far; once it returns false no chunk starts any more.
// `told` is called on the calling thread only, last with done == the
// range's count once every item is finished (not after a stop).  Returns
// false when stopped; the first failure of any chunk is thrown here, once
// every thread is done.
template <typename Work, typename Told>
bool ShareInChunks(size_t begin, size_t end, size_t chunk, const Work &work, const Told &told,
                   size_t mostCores = 8) {
    const size_t count = end > begin ? end - begin : 0;
    chunk = std::max<size_t>(1, chunk);
    const size_t chunks = (count + chunk - 1) / chunk;
    const size_t cores = std::min(
        chunks, std::clamp<size_t>(std::thread::hardware_concurrency(), 1, std::max<size_t>(1, mostCores)));
    std::atomic<size_t> next{0}, finished{0};
    std::atomic<bool> stop{false};
    std::vector<std::exception_ptr> failed(std::max<size_t>(1, cores));
    // takes chunks until none is left or the sharing stops; the calling
    // thread tells between its chunks
    const auto take = [&](size_t thread, bool telling) {
        try {
            for (;;) {
                if (stop.load(std::memory_order_relaxed))
                    return;
                const size_t c = next.fetch_add(1, std::memory_order_relaxed);
                if (c >= chunks)
                    return;
                const size_t from = begin + c * chunk, to = std::min(end, from + chunk);
                work(from, to);
                const size_t done = finished.fetch_add(to - from, std::memory_order_acq_rel) + (to - from);
                if (telling && done < count && !told(done))
                    stop = true;
            }
        } catch (...) {
            failed[thread] = std::current_exception();
            stop = true;
        }
    };
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < cores; ++t)
        helpers.emplace_back(take, t, false);
    take(0, true);
    for (std::thread &t : helpers)
        t.join();
    for (const std::exception_ptr &e : failed)
        if (e)
            std::rethrow_exception(e);
    if (stop)
        return false;
    return told(count);
}

} // namespace tervan
