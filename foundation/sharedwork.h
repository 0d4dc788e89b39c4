// Work over a range of independent items shared among the machine's cores.
#pragma once

#include <algorithm>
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

} // namespace tervan
