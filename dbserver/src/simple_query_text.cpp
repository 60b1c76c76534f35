// The text of a simple query split into its columns, table and condition,
// and the condition turned into an xBase filter: "." after a name becomes
// "->", the words and / or become .AND. / .OR., character literals are
// padded to the width of the field they are compared with, DATE('...')
// becomes CTOD("..."), a literal holding a quote goes between double
// quotes, and deleted records are left out.
#include "simple_query.h"

#include "request_error.h"

#include <cctype>

namespace dbserver {

namespace {

bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The position of the first of the two spellings of a keyword in text from
// at, npos for none.
size_t findKeyword(const std::string& text, const char* lower, const char* upper, size_t at) {
    const size_t a = text.find(lower, at);
    const size_t b = text.find(upper, at);
    return a < b ? a : b;
}

bool startsWith(const std::string& text, size_t at, const char* word) {
    return text.compare(at, std::char_traits<char>::length(word), word) == 0;
}

// Step 2 and 3: outside quotes "." after a name that ends in a letter or "_"
// becomes "->", and the words and / or (any letter case) become .AND. and
// .OR.; a blank goes before the text.
std::string operatorsOf(const std::string& c) {
    std::string out = " ";
    bool quoted = false;
    for (size_t i = 0; i < c.size(); ++i) {
        const char ch = c[i];
        if (ch == '\'') {
            quoted = !quoted;
            out += ch;
            continue;
        }
        if (quoted) {
            out += ch;
            continue;
        }
        if (ch == '.' && i > 0 && nameChar(c[i - 1]) && std::isdigit(static_cast<unsigned char>(c[i - 1])) == 0) {
            out += "->";
            continue;
        }
        if (nameChar(ch) && (i == 0 || blank(c[i - 1]))) {
            size_t end = i;
            while (end < c.size() && !blank(c[end])) ++end;
            std::string word = c.substr(i, end - i);
            for (char& w : word) w = static_cast<char>(std::toupper(static_cast<unsigned char>(w)));
            if (word == "AND" || word == "OR") {
                out += "." + word + ".";
                i = end - 1;
                continue;
            }
        }
        out += ch;
    }
    return out;
}

}  // namespace

int32_t simpleQuery_parse(const std::string& text, const std::function<void(std::string&)>& fold,
                          SimpleQueryText& out) {
    out = SimpleQueryText{};
    if (!startsWith(text, 0, "select ") && !startsWith(text, 0, "SELECT ")) return kErrSyntax;
    const size_t from = findKeyword(text, " from ", " FROM ", 6);
    if (from == std::string::npos) return kErrSyntax;
    // The columns, separated by blanks or commas.
    const std::string list = text.substr(7, from - 7);
    std::vector<std::string> words;
    std::string word;
    for (const char c : list + " ") {
        if (blank(c) || c == ',') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (words.empty() || words.size() > kQueryColumnsMax) return kErrSyntax;
    if (words.size() == 1 && words[0] == "*") {
        out.all = true;
    } else {
        for (std::string& w : words) {
            const size_t dot = w.rfind('.');
            if (dot != std::string::npos) w.erase(0, dot + 1);
            if (w.empty()) return kErrSyntax;
            for (const char c : w)
                if (!nameChar(c)) return kErrSyntax;
            fold(w);
            out.columns.push_back(w);
        }
    }
    // The table: the word after " from ".
    size_t at = from + 6;
    size_t end = at;
    while (end < text.size() && !blank(text[end])) ++end;
    out.table = text.substr(at, end - at);
    if (out.table.empty() || out.table.size() > kQueryTableMax) return kErrSyntax;
    fold(out.table);
    // Nothing else but " where " and a condition.
    if (end < text.size() && (startsWith(text, end, " where ") || startsWith(text, end, " WHERE "))) {
        out.condition = text.substr(end + 7);
        if (out.condition.find_first_not_of(" \t\r\n") == std::string::npos) return kErrSyntax;
        if (out.condition.size() > kQueryConditionMax) return kErrSyntax;
        return 0;
    }
    return text.find_first_not_of(" \t\r\n", end) == std::string::npos ? 0 : kErrSyntax;
}

int32_t simpleQuery_filter(const std::string& condition, const std::function<int(const std::string&)>& width,
                           std::string& out) {
    if (condition.empty()) {
        out = ".NOT. DELETED()";
        return 0;
    }
    const std::string c = operatorsOf(condition);
    out = "(";
    size_t copied = 0;  // c is copied up to here
    for (size_t i = 0; i < c.size(); ++i) {
        if (c[i] != '\'') continue;
        // The literal's end: the closing quote, doubled quotes inside.
        size_t close = i + 1;
        size_t valueLength = 0;
        for (;; ++close, ++valueLength) {
            if (close >= c.size()) return kErrSyntax;
            if (c[close] != '\'') continue;
            if (close + 1 < c.size() && c[close + 1] == '\'') {
                ++close;
                continue;
            }
            break;
        }
        // Back from the quote over blanks and comparison signs.
        size_t back = i;
        while (back > copied && (blank(c[back - 1]) || c[back - 1] == '=' || c[back - 1] == '<' || c[back - 1] == '>'))
            --back;
        if (back == copied) return kErrSyntax;
        if (c[back - 1] == '(') {
            // DATE('..'): the word before "(" must be DATE.
            size_t word = back - 1;
            while (word > copied && nameChar(c[word - 1])) --word;
            std::string name = c.substr(word, back - 1 - word);
            for (char& w : name) w = static_cast<char>(std::toupper(static_cast<unsigned char>(w)));
            if (name != "DATE" || valueLength < 8) return kErrSyntax;
            size_t after = close + 1;
            while (after < c.size() && blank(c[after])) ++after;
            if (after >= c.size() || c[after] != ')') return kErrSyntax;
            out.append(c, copied, word - copied);
            out += "CTOD(\"" + c.substr(i + 1, 8) + "\")";
            copied = after + 1;
            i = after;
            continue;
        }
        // NAME op 'text': padded to the field's width.
        size_t nameStart = back;
        while (nameStart > copied && nameChar(c[nameStart - 1])) --nameStart;
        if (nameStart == back) return kErrSyntax;
        const int w = width(c.substr(nameStart, back - nameStart));
        if (w <= 0) return kErrSyntax;
        const std::string literal = c.substr(i + 1, close - i - 1);
        const size_t doubled = literal.find("''");
        out.append(c, copied, i - copied);
        // xBase texts have no doubled quotes: a literal holding a quote goes
        // between double quotes, when it holds none of those.
        const bool requote = doubled != std::string::npos && literal.find('"') == std::string::npos;
        std::string value = literal;
        if (requote) {
            for (size_t at = value.find("''"); at != std::string::npos; at = value.find("''", at + 1))
                value.erase(at, 1);
        }
        const char quote = requote ? '"' : '\'';
        out += quote + value;
        if (valueLength < static_cast<size_t>(w)) out.append(static_cast<size_t>(w) - valueLength, ' ');
        out += quote;
        copied = close + 1;
        i = close;
    }
    out.append(c, copied, std::string::npos);
    out += ") .AND. .NOT. DELETED()";
    return 0;
}

}  // namespace dbserver
