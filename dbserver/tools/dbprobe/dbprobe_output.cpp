// dbprobe's lines (see dbprobe_output.h).
#include "dbprobe_output.h"

namespace dbprobe {

std::string escapeText(const std::string& text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\': s += "\\\\"; break;
            case '\t': s += "\\t"; break;
            case '\r': s += "\\r"; break;
            case '\n': s += "\\n"; break;
            default: s += c;
        }
    }
    return s;
}

void ProbeOutput::write(FILE* to, const std::vector<std::string>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i != 0) std::fputc('\t', to);
        std::fwrite(fields[i].data(), 1, fields[i].size(), to);
    }
    std::fputc('\n', to);
    std::fflush(to);
}

void ProbeOutput::line(const std::vector<std::string>& fields) { write(rowsOnly_ ? err_ : out_, fields); }

void ProbeOutput::row(const std::vector<std::string>& values) {
    std::vector<std::string> fields;
    if (!rowsOnly_) fields.emplace_back("row");
    for (const std::string& v : values) fields.push_back(escapeText(v));
    write(out_, fields);
}

void ProbeOutput::diagnostic(const char* tag, const std::string& text) { write(err_, {tag, escapeText(text)}); }

}  // namespace dbprobe
