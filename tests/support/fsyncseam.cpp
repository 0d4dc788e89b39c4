// Every flush to the disk, seen where it happens: this fsync stands in for
// the C library's in the test programs linked with it, flushes as that one
// does and reports ("flush", the path of the descriptor) to the file
// layer's test events.  A flush dropped from the code is then missing from
// the events, whatever the code reports.
#include <cerrno>
#include <climits>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/recordfile.h"

extern "C" int fsync(int fd) {
    const long result = ::syscall(SYS_fsync, fd);
    const int error = errno;
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n > 0)
        tervan::FileEvent("flush", std::string(target, static_cast<size_t>(n)));
    errno = error;
    return static_cast<int>(result);
}
