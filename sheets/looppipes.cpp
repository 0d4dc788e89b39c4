#include "sheets/looppipes.h"

#include <fstream>
#include <iterator>

#include "platform/cp1253.h"
#include "foundation/utf8.h"
#include "sheets/loopcalc.h"

namespace tervan {

std::vector<std::string> ReadLoopPipes(const std::filesystem::path &file, const Separators &seps) {
    std::vector<std::string> out;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return out;
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string text = utf8::Valid(raw) ? raw : cp1253::Decode(raw);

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
