// The script reader (see dbprobe_script.h).
#include "dbprobe_script.h"

#include <cctype>

namespace dbprobe {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

size_t firstNonBlank(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    return i;
}

}  // namespace

std::optional<ScriptItem> ScriptReader::addLine(const std::string& line) {
    if (!open_) {
        const size_t first = firstNonBlank(line);
        if (first == line.size()) return std::nullopt;
        if (line[first] == '.') return ScriptItem{ScriptItem::Directive, line.substr(first)};
        open_ = true;
        statement_.clear();
    } else {
        statement_ += '\n';
    }
    // Where the line's last ";" outside strings and comments lies, if it is
    // the last non-blank character.
    size_t lastNonBlank = std::string::npos;
    size_t endingSemicolon = std::string::npos;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (!isBlank(c)) lastNonBlank = i;
        if (inComment_) {
            if (c == '*' && i + 1 < line.size() && line[i + 1] == ')') {
                inComment_ = false;
                lastNonBlank = ++i;
            }
            continue;
        }
        if (c == '\'') {
            inString_ = !inString_;  // '' inside a string closes and reopens it
        } else if (!inString_ && c == '(' && i + 1 < line.size() && line[i + 1] == '*') {
            inComment_ = true;
            lastNonBlank = ++i;
        } else if (!inString_ && c == ';') {
            endingSemicolon = i;
        }
    }
    if (endingSemicolon != std::string::npos && endingSemicolon == lastNonBlank) {
        statement_ += line.substr(0, endingSemicolon);
        open_ = false;
        return ScriptItem{ScriptItem::Statement, std::move(statement_)};
    }
    statement_ += line;
    return std::nullopt;
}

std::optional<ScriptItem> ScriptReader::finish() {
    inString_ = inComment_ = false;
    if (!open_) return std::nullopt;
    open_ = false;
    return ScriptItem{ScriptItem::Statement, std::move(statement_)};
}

DirectiveWords splitDirective(const std::string& line) {
    DirectiveWords d;
    size_t i = firstNonBlank(line);
    bool first = true;
    while (i < line.size()) {
        size_t end = i;
        while (end < line.size() && !isBlank(line[end])) ++end;
        if (first) {
            d.name = line.substr(i, end - i);
            first = false;
        } else {
            d.words.push_back(line.substr(i, end - i));
            d.rest.push_back(line.substr(i));
        }
        i = end;
        while (i < line.size() && isBlank(line[i])) ++i;
    }
    return d;
}

bool startsWithSelect(const std::string& statement) {
    size_t i = 0;
    while (i < statement.size()) {
        if (std::isspace(static_cast<unsigned char>(statement[i]))) {
            ++i;
        } else if (statement.compare(i, 2, "(*") == 0) {
            const size_t close = statement.find("*)", i + 2);
            if (close == std::string::npos) return false;
            i = close + 2;
        } else {
            break;
        }
    }
    size_t end = i;
    while (end < statement.size() &&
           (std::isalnum(static_cast<unsigned char>(statement[end])) || statement[end] == '_')) {
        ++end;
    }
    if (end - i != 6) return false;
    for (size_t k = 0; k < 6; ++k) {
        if (std::toupper(static_cast<unsigned char>(statement[i + k])) != "SELECT"[k]) return false;
    }
    return true;
}

}  // namespace dbprobe
