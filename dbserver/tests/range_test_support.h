// What the index range tests share: the six comparison operators and their
// truth for a comparison result, and the rows of each cursor of a dbprobe
// output.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace dbtest {

inline const char* const kComparisons[] = {"=", "<>", ">", "<", ">=", "<="};

// Whether "a op b" holds for c, the sign of comparing a with b.
inline bool comparisonHolds(const std::string& op, int c) {
    if (op == "=") return c == 0;
    if (op == "<>") return c != 0;
    if (op == ">") return c > 0;
    if (op == "<") return c < 0;
    if (op == ">=") return c >= 0;
    return c <= 0;
}

// One text for each cursor of a dbprobe output: sep and the values of each
// row; a -100 answer adds "fails".
inline std::vector<std::string> cursorRowTexts(const std::string& out, const std::string& sep) {
    std::istringstream in(out);
    std::vector<std::string> texts;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("cursor", 0) == 0) texts.emplace_back();
        if (line.rfind("row\t", 0) == 0 && !texts.empty()) texts.back() += sep + line.substr(4);
        if (line.rfind("status\t-100", 0) == 0) texts.push_back("fails");
    }
    return texts;
}

}  // namespace dbtest
