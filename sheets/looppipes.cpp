#include "sheets/looppipes.h"

#include <fstream>
#include <iterator>

#include "platform/cp1253.h"
#include "sheets/loopcalc.h"

namespace tervan {

namespace {

bool ValidUtf8(const std::string &s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        if (b >= 0x80) {
            if ((b & 0xE0) == 0xC0)
                extra = 1;
            else if ((b & 0xF0) == 0xE0)
                extra = 2;
            else if ((b & 0xF8) == 0xF0)
                extra = 3;
            else
                return false;
        }
        if (i + extra >= s.size() && extra > 0)
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

} // namespace

std::vector<std::string> ReadLoopPipes(const std::filesystem::path &file, const Separators &seps) {
    std::vector<std::string> out;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return out;
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string text = ValidUtf8(raw) ? raw : cp1253::Decode(raw);

    std::string field;
    auto flush = [&] {
        size_t b = 0;
        while (b < field.size() && (field[b] == ' ' || field[b] == '\t'))
            ++b;
        std::string f = field.substr(b);
        while (!f.empty() && (f.back() == ' ' || f.back() == '\t' || f.back() == '\r'))
            f.pop_back();
        if (f.size() >= 2 && f.front() == '"' && f.back() == '"')
            f = f.substr(1, f.size() - 2);
        if (FindPipeArea(f, seps))
            out.push_back(f);
        field.clear();
    };
    for (char c : text) {
        if (c == ',' || c == '\n')
            flush();
        else
            field += c;
    }
    flush();
    return out;
}

} // namespace tervan
