// The numbers of a workbook's XML (cell values, column widths, row heights,
// page margins) as a spreadsheet program reads them: each must be a plain
// number with a point.  The test target defines TERVAN_PYTHON3 and
// TERVAN_XLSXNUMBERS (tests/CMakeLists.txt: tervan_reads_xlsx_numbers).
#pragma once

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

namespace tervan::test {

struct XmlNumbers {
    int count = 0;        // numbers found
    int withDecimals = 0; // of them, with a fractional part
    std::string faults;   // the ones that are no plain number, a line each
};

inline XmlNumbers WorkbookXmlNumbers(const std::filesystem::path &xlsx) {
    XmlNumbers r;
    const std::string cmd =
        std::string("\"") + TERVAN_PYTHON3 + "\" \"" + TERVAN_XLSXNUMBERS + "\" \"" + xlsx.string() + "\"";
    FILE *pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) {
        r.faults = "the workbook's XML cannot be read";
        return r;
    }
    std::string out;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe))
        out.append(buf, n);
    if (::pclose(pipe) != 0)
        r.faults += "the workbook's XML cannot be read\n";
    static const std::regex plain(R"(-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?)");
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t tab = line.find('\t');
        const std::string text = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        ++r.count;
        if (!std::regex_match(text, plain))
            r.faults += line + "\n";
        else if (text.find('.') != std::string::npos)
            ++r.withDecimals;
    }
    return r;
}

} // namespace tervan::test
