// What the benchmarks that measure in a fresh process share: starting a
// program (mostly the benchmark itself again) and reading what it printed,
// its exit and its resources; the benchmark's own path; valgrind and the
// instruction count of a callgrind dump and the marks a measured process
// sets around what it counts; the load average; a study copied onto the
// disk as a run that ended leaves it; the process's peak memory.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TERVAN_CALLGRIND 1
#endif

namespace tervan::bench {

// Instruments from here on, counting from zero.
inline void CountFrom() {
#ifdef TERVAN_CALLGRIND
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
#endif
}

// The instructions so far in a dump of their own named `what`; counting
// goes on.
inline void CountOn(const char *what) {
#ifdef TERVAN_CALLGRIND
    CALLGRIND_DUMP_STATS_AT(what);
#else
    (void)what;
#endif
}

// The instructions so far in a dump of their own named `what`; counting
// stops.
inline void CountTo(const char *what) {
#ifdef TERVAN_CALLGRIND
    CALLGRIND_DUMP_STATS_AT(what);
    CALLGRIND_STOP_INSTRUMENTATION;
#else
    (void)what;
#endif
}

// A program run to its end: its standard output, its exit and resources.
struct ChildRun {
    std::string out;
    int status = -1;
    rusage usage{};
    bool ok() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// What a started program's standard output and error go to.
enum class ChildOutput {
    Read,      // its output read, its errors shown
    ReadQuiet, // its output read, its errors (the offscreen platform's
               // warnings) dropped unless TERVAN_BENCH_VERBOSE is set
    Dropped,   // neither read nor shown
};

// Runs `args` (args[0] the program's path) in a fresh process and waits
// for its end.
inline ChildRun RunFresh(const std::vector<std::string> &args, ChildOutput output) {
    ChildRun run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(output == ChildOutput::Dropped && null >= 0 ? null : out[1], STDOUT_FILENO);
        const bool quiet = output == ChildOutput::Dropped ||
                           (output == ChildOutput::ReadQuiet && !std::getenv("TERVAN_BENCH_VERBOSE"));
        if (quiet && null >= 0)
            dup2(null, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char *> argv;
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        run.out.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    wait4(pid, &run.status, 0, &run.usage);
    return run;
}

// The path of the running benchmark, to start it again.
inline std::string SelfPath() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    path[n > 0 ? n : 0] = '\0';
    return path;
}

// The valgrind program on the PATH, or "".
inline std::string FindValgrind() {
    const char *path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');) {
        const std::string file = (d.empty() ? std::string(".") : d) + "/valgrind";
        if (access(file.c_str(), X_OK) == 0)
            return file;
    }
    return {};
}

// The instructions counted in the callgrind dump `file`: its totals line
// (the summary line of a dump zeroed while other threads ran can be off),
// else its summary line; 0 when there is neither.
inline double CallgrindCount(const std::string &file) {
    std::ifstream dump(file);
    double summary = 0;
    for (std::string line; std::getline(dump, line);) {
        const bool totals = line.rfind("totals:", 0) == 0;
        if (totals || line.rfind("summary:", 0) == 0) {
            const double count =
                static_cast<double>(std::strtoll(line.c_str() + line.find(':') + 1, nullptr, 10));
            if (totals)
                return count;
            summary = count;
        }
    }
    return summary;
}

// The first `fields` load averages (of 1, 5 and 15 minutes), "?" when
// they cannot be read.
inline std::string LoadAverage(int fields = 1) {
    std::ifstream in("/proc/loadavg");
    std::string text;
    for (int i = 0; i < fields; ++i) {
        std::string one;
        if (!(in >> one))
            break;
        text += (i ? " " : "") + one;
    }
    return text.empty() ? "?" : text;
}

// Copies the files of `from` into `to` (made when missing), each flushed
// to the disk: the study as an earlier run leaves it.
inline void CopyFlushed(const std::filesystem::path &from, const std::filesystem::path &to) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (const auto &e : fs::recursive_directory_iterator(from)) {
        const fs::path copy = to / fs::relative(e.path(), from);
        if (e.is_directory()) {
            fs::create_directories(copy);
            continue;
        }
        fs::copy_file(e.path(), copy, fs::copy_options::overwrite_existing);
        const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
}

// A field of this process's /proc status in KiB ("VmHWM": the peak
// memory), 0 when missing.
inline long StatusKiB(const char *field) {
    std::ifstream status("/proc/self/status");
    const std::string key = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + key.size());
    return 0;
}

} // namespace tervan::bench
