#include "foundation/files.h"

#include <fnmatch.h>

#include <system_error>

namespace fs = std::filesystem;

namespace tervan {

namespace {

bool IsVisibleRegular(const fs::directory_entry &e) {
    std::error_code ec;
    const std::string name = e.path().filename().string();
    return !name.empty() && name[0] != '.' && e.is_regular_file(ec);
}

// First visible regular file matching the path (which may hold wildcards).
bool FindFirst(const fs::path &path, fs::path &found) {
    const std::string name = path.filename().string();
    if (name.empty() || name[0] == '.')
        return false;
    std::error_code ec;
    if (name.find_first_of("*?[") == std::string::npos) {
        fs::directory_entry e(path, ec);
        if (ec || !IsVisibleRegular(e))
            return false;
        found = path;
        return true;
    }
    fs::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsVisibleRegular(*it))
            continue;
        if (fnmatch(name.c_str(), it->path().filename().c_str(), FNM_PERIOD) == 0) {
            found = it->path();
            return true;
        }
    }
    return false;
}

} // namespace

bool FileExists(const fs::path &path) {
    fs::path found;
    return FindFirst(path, found);
}

FileState FileExistsLen(const fs::path &path) {
    fs::path found;
    if (!FindFirst(path, found))
        return {};
    std::error_code ec;
    const auto size = fs::file_size(found, ec);
    if (ec)
        return {};
    return {true, static_cast<std::int64_t>(size)};
}

std::string AddBackslash(std::string_view folder) {
    std::string s(folder);
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
}

int LastSeparatorPos(std::string_view text, char separator) {
    const size_t at = text.rfind(separator);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

int TailLength(std::string_view text, char separator) {
    const int p = LastSeparatorPos(text, separator);
    return p == 0 ? 0 : static_cast<int>(text.size()) - p + 1;
}

SplitPathResult SplitPath(std::string_view path) {
    SplitPathResult r;
    const int p = LastSeparatorPos(path, '/');
    std::string rest;
    if (p > 0) {
        r.file = std::string(path.substr(static_cast<size_t>(p)));
        rest = std::string(path.substr(0, static_cast<size_t>(p)));
    } else {
        rest = std::string(path);
    }
    while (!rest.empty() && rest.front() == '/')
        rest.erase(0, 1);
    if (r.file.empty() && (rest.empty() || rest.back() != '/'))
        r.file = rest;
    else
        r.folder = rest;
    return r;
}

void DeleteFileIfExists(const fs::path &path) {
    std::error_code ec;
    fs::remove(path, ec);
}

} // namespace tervan
