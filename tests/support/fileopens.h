// How often each record file is opened while a counter lives: by file name
// (the folder left out), through the record-file layer's own seam.  One
// counter at a time.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/recordfile.h"

namespace tervan {

class RecordOpenCounter {
public:
    RecordOpenCounter() {
        SetRecordOpensForTest(
            [this](const std::filesystem::path &path) { ++opens_[path.filename().string()]; });
    }
    ~RecordOpenCounter() { SetRecordOpensForTest({}); }
    RecordOpenCounter(const RecordOpenCounter &) = delete;
    RecordOpenCounter &operator=(const RecordOpenCounter &) = delete;

    int of(const std::string &name) const {
        const auto found = opens_.find(name);
        return found == opens_.end() ? 0 : found->second;
    }
    const std::map<std::string, int> &all() const { return opens_; }
    void clear() { opens_.clear(); }
    // The files opened more than once, "NAME xN" each (empty: none).
    std::string repeated() const {
        std::string text;
        for (const auto &[name, n] : opens_)
            if (n > 1)
                text += (text.empty() ? "" : ", ") + name + " x" + std::to_string(n);
        return text;
    }

private:
    std::map<std::string, int> opens_;
};

} // namespace tervan
