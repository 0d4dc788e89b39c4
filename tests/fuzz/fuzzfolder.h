// A scratch folder of the fuzzing process for the readers that read files.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tervan::fuzz {

inline const std::filesystem::path &Folder() {
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("tervan-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("tervan-fuzz-" + std::to_string(::getpid())), ec);
        });
        return f;
    }();
    return folder;
}

inline void Put(const std::filesystem::path &p, const std::uint8_t *data, std::size_t size) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

// Splits the input at the first occurrences of a separator byte pair, so
// that one input can carry several files.
struct Pieces {
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at = 0;
    bool next(const std::uint8_t *&piece, std::size_t &length) {
        if (at > size)
            return false;
        std::size_t end = at;
        while (end + 1 < size && !(data[end] == '#' && data[end + 1] == '@'))
            ++end;
        if (end + 1 >= size)
            end = size;
        piece = data + at;
        length = end - at;
        at = end + 2;
        return true;
    }
};

} // namespace tervan::fuzz
