// A driver for the fuzz targets where libFuzzer is not at hand (a g++
// build): each seed file given is run, then inputs made by flipping, cutting
// and repeating bytes of the seeds, for a bounded number of runs and time.
// Usage: <target> [-runs=N] [-seconds=S] [seed files or folders...]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

std::uint64_t state = 0x9E3779B97F4A7C15ull;
std::uint64_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

void Run(const std::string &input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(input.data()), input.size());
}

std::string Mutate(std::string s) {
    const int edits = 1 + static_cast<int>(Next() % 8);
    for (int i = 0; i < edits; ++i) {
        switch (Next() % 6) {
        case 0: // flip a byte
            if (!s.empty())
                s[Next() % s.size()] = static_cast<char>(Next());
            break;
        case 1: // cut the end
            if (!s.empty())
                s.resize(Next() % s.size());
            break;
        case 2: // insert bytes
            s.insert(s.empty() ? 0 : Next() % s.size(),
                     std::string(1 + Next() % 16, static_cast<char>(Next())));
            break;
        case 3: // repeat a piece
            if (!s.empty() && s.size() < 65536) {
                const size_t at = Next() % s.size(), len = 1 + Next() % std::min<size_t>(600, s.size() - at);
                s.insert(Next() % s.size(), s.substr(at, len));
            }
            break;
        case 4: // a separator of the file pieces
            s.insert(s.empty() ? 0 : Next() % s.size(), "#@");
            break;
        default: // an interesting number
            if (s.size() >= 4) {
                const std::uint32_t values[] = {0,           0xFFFFFFFFu, 0x7F800000u,
                                                0x7FC00000u, 0xBF800000u, 0x8000u};
                const std::uint32_t v = values[Next() % 6];
                std::memcpy(&s[Next() % (s.size() - 3)], &v, 4);
            }
            break;
        }
    }
    if (s.size() > 262144)
        s.resize(262144);
    return s;
}

} // namespace

int main(int argc, char **argv) {
    long runs = 2000;
    double seconds = 5;
    std::vector<std::string> seeds{std::string()};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("-runs=", 0) == 0) {
            runs = std::stol(a.substr(6));
        } else if (a.rfind("-seconds=", 0) == 0) {
            seconds = std::stod(a.substr(9));
        } else {
            std::vector<std::filesystem::path> files;
            if (std::filesystem::is_directory(a)) {
                for (const auto &e : std::filesystem::directory_iterator(a))
                    if (e.is_regular_file())
                        files.push_back(e.path());
            } else {
                files.emplace_back(a);
            }
            for (const auto &f : files) {
                std::ifstream in(f, std::ios::binary);
                seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
    }
    const auto start = std::chrono::steady_clock::now();
    for (const std::string &s : seeds)
        Run(s);
    long done = 0;
    for (; done < runs; ++done) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds)
            break;
        Run(Mutate(seeds[Next() % seeds.size()]));
    }
    std::printf("%zu seeds, %ld mutated inputs: no failure\n", seeds.size(), done);
    return 0;
}
