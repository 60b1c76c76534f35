// dbprobe's lines: fields separated by one TAB, texts with "\", TAB, CR and
// LF escaped, stdout flushed after every line.  With rows-only, stdout
// carries only the values of rows and every other line goes to stderr.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace dbprobe {

// "\" as "\\", TAB "\t", CR "\r", LF "\n"; other bytes as they are.
std::string escapeText(const std::string& text);

class ProbeOutput {
public:
    ProbeOutput(FILE* out, FILE* err, bool rowsOnly) : out_(out), err_(err), rowsOnly_(rowsOnly) {}
    // A line of dbprobe's own: the fields (already escaped) joined by TABs.
    void line(const std::vector<std::string>& fields);
    // A row: "row" and the values (escaped here); with rows-only, the values
    // alone on stdout.
    void row(const std::vector<std::string>& values);
    // A line on stderr: tag, TAB, the escaped text.
    void diagnostic(const char* tag, const std::string& text);

private:
    void write(FILE* to, const std::vector<std::string>& fields);
    FILE* out_;
    FILE* err_;
    bool rowsOnly_;
};

}  // namespace dbprobe
