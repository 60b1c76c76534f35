// Parsing and checking artscene scripts against the slot signatures.
#include "artscene_script.h"

#include "artscene_signature.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace artscene {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A number as written: 0 none, 1 integer, 2 real.
int parseNumber(const std::string& word, int64_t& integer, double& real) {
    if (word.empty()) return 0;
    const char* text = word.c_str();
    const char* digits = text + (text[0] == '-' || text[0] == '+' ? 1 : 0);
    if (!(digits[0] >= '0' && digits[0] <= '9') && digits[0] != '.') return 0;
    char* end = nullptr;
    errno = 0;
    const bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    const long long whole = std::strtoll(text, &end, hex ? 16 : 10);
    if (*end == '\0' && end != digits) {
        if (errno == ERANGE) return 0;
        integer = whole;
        return 1;
    }
    if (hex) return 0;
    errno = 0;
    real = std::strtod(text, &end);
    if (*end != '\0' || errno == ERANGE || !std::isfinite(real)) return 0;
    return 2;
}

// A 32-bit word: an integer in int32 or uint32 range, or a real as single.
bool parseWord(const std::string& word, uint32_t& value) {
    int64_t integer = 0;
    double real = 0;
    switch (parseNumber(word, integer, real)) {
        case 1:
            if (integer < std::numeric_limits<int32_t>::min() || integer > std::numeric_limits<uint32_t>::max()) {
                return false;
            }
            value = static_cast<uint32_t>(integer);
            return true;
        case 2: {
            const float single = static_cast<float>(real);
            if (!std::isfinite(single)) return false;
            value = std::bit_cast<uint32_t>(single);
            return true;
        }
        default:
            return false;
    }
}

bool parseList(const std::string& inner, std::vector<std::string>& items) {
    items.clear();
    size_t i = 0;
    while (i < inner.size()) {
        while (i < inner.size() && isBlank(inner[i])) ++i;
        const size_t start = i;
        while (i < inner.size() && !isBlank(inner[i])) ++i;
        if (i > start) items.push_back(inner.substr(start, i - start));
    }
    return true;
}

bool parseCount(const std::string& text, int64_t& count) {
    double real = 0;
    return parseNumber(text, count, real) == 1 && count >= 0 && count <= 1 << 20;
}

// One argument word.  False with a reason.
bool parseArgument(const std::string& word, Argument& arg, std::string& reason) {
    std::vector<std::string> items;
    auto wordsOf = [&](const std::string& list) {
        parseList(list, items);
        arg.words.clear();
        for (const std::string& item : items) {
            uint32_t value = 0;
            if (!parseWord(item, value)) {
                reason = "'" + item + "' is not a 32-bit word";
                return false;
            }
            arg.words.push_back(value);
        }
        return true;
    };
    auto inner = [&](size_t prefix) { return word.substr(prefix + 1, word.size() - prefix - 2); };

    if (word.front() == '"') {
        arg.kind = Argument::TEXT;
        arg.text = word.substr(1, word.size() - 2);
        return true;
    }
    if (word.front() == '[') {
        arg.kind = Argument::WORDS;
        return wordsOf(inner(0));
    }
    if (word.starts_with("d[")) {
        arg.kind = Argument::DOUBLES;
        parseList(inner(1), items);
        for (const std::string& item : items) {
            int64_t integer = 0;
            double real = 0;
            const int number = parseNumber(item, integer, real);
            if (number == 0) {
                reason = "'" + item + "' is not a number";
                return false;
            }
            arg.doubles.push_back(number == 1 ? static_cast<double>(integer) : real);
        }
        return true;
    }
    for (const auto& [prefix, kind] : {std::pair{"out:", Argument::OUT}, std::pair{"outf:", Argument::OUT_FLOAT},
                                        std::pair{"at:", Argument::AT}}) {
        const std::string p = prefix;
        if (!word.starts_with(p)) continue;
        arg.kind = kind;
        const std::string rest = word.substr(p.size());
        if (kind != Argument::AT && rest.starts_with("[") && rest.ends_with("]")) {
            return wordsOf(rest.substr(1, rest.size() - 2));
        }
        int64_t count = 0;
        if (!parseCount(rest, count)) {
            reason = "'" + word + "' needs a count";
            return false;
        }
        if (kind == Argument::AT) {
            arg.integer = count;
        } else {
            arg.words.assign(static_cast<size_t>(count), 0);
        }
        return true;
    }
    switch (parseNumber(word, arg.integer, arg.real)) {
        case 1:
            arg.kind = Argument::INTEGER;
            return true;
        case 2:
            arg.kind = Argument::REAL;
            return true;
        default:
            reason = "'" + word + "' is not an argument";
            return false;
    }
}

const char* kindName(char kind) {
    switch (kind) {
        case 'i':
            return "an integer";
        case 'f':
            return "a number";
        default:
            return "an address";
    }
}

bool fits(char param, const Argument& arg) {
    switch (param) {
        case 'i':
            return arg.kind == Argument::INTEGER && arg.integer >= std::numeric_limits<int32_t>::min() &&
                   arg.integer <= std::numeric_limits<uint32_t>::max();
        case 'f':
            return arg.kind == Argument::INTEGER || arg.kind == Argument::REAL;
        default:
            return arg.kind != Argument::REAL;
    }
}

bool checkCall(const Signature& signature, const std::string& what, const std::vector<Argument>& args,
               std::string& reason) {
    if (args.size() != signature.params.size()) {
        reason = what + " takes " + std::to_string(signature.params.size()) + " arguments, not " +
                 std::to_string(args.size());
        return false;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        if (!fits(signature.params[i], args[i])) {
            reason = "argument " + std::to_string(i + 1) + " of " + what + " must be " +
                     kindName(signature.params[i]);
            return false;
        }
    }
    return true;
}

bool parseArguments(const std::vector<std::string>& words, size_t first, std::vector<Argument>& args,
                    std::string& reason) {
    for (size_t i = first; i < words.size(); ++i) {
        Argument arg;
        if (!parseArgument(words[i], arg, reason)) return false;
        args.push_back(std::move(arg));
    }
    return true;
}

// A file name: a word or a string.
std::string fileWord(const std::string& word) {
    return word.front() == '"' ? word.substr(1, word.size() - 2) : word;
}

// The words from first on as numbers; false unless there are count of them.
bool numbersOf(const std::vector<std::string>& words, size_t first, size_t count, std::vector<double>& numbers) {
    if (words.size() != first + count) return false;
    for (size_t i = first; i < words.size(); ++i) {
        int64_t integer = 0;
        double real = 0;
        const int kind = parseNumber(words[i], integer, real);
        if (kind == 0) return false;
        numbers.push_back(kind == 1 ? static_cast<double>(integer) : real);
    }
    return true;
}

bool wholeIn(double value, double low, double high) { return value == std::floor(value) && value >= low && value <= high; }

// host FIELD VALUE...: the host stand-in's data the renderer reads.
bool parseHost(const std::vector<std::string>& words, Statement& s, std::string& reason) {
    s.kind = Statement::HOST;
    const std::string what = words.size() > 1 ? words[1] : "";
    bool ok = false;
    constexpr double kWord = 4294967295.0;
    if (what == "tcb" && words.size() > 3) {
        const std::string& field = words[3];
        s.field = "tcb " + field;
        const size_t count = field == "position" ? 3 : 1;
        ok = (field == "distance" || field == "position" || field == "mode" || field == "flags") &&
             numbersOf({words.begin() + 2, words.begin() + 3}, 0, 1, s.numbers) && wholeIn(s.numbers[0], 0, 7) &&
             numbersOf(words, 4, count, s.numbers) &&
             ((field != "mode" && field != "flags") || wholeIn(s.numbers[1], -2147483648.0, kWord));
    } else if (what == "units") {
        s.field = what;
        ok = numbersOf(words, 2, 2, s.numbers) && wholeIn(s.numbers[0], 0, kWord) && wholeIn(s.numbers[1], 0, kWord);
    } else if (what == "material") {
        s.field = words.size() == 3 && words[2] == "none" ? "material none" : "material";
        ok = s.field == "material none" || (numbersOf(words, 2, 3, s.numbers) && wholeIn(s.numbers[0], -2147483648.0, 2147483647.0));
    } else if (what == "light") {
        s.field = what;
        ok = numbersOf(words, 2, 15, s.numbers) && wholeIn(s.numbers[0], -2147483648.0, 2147483647.0) &&
             wholeIn(s.numbers[1], -2147483648.0, 2147483647.0);
    } else if (what == "pelk") {
        s.field = what;
        ok = numbersOf(words, 2, 1, s.numbers) && wholeIn(s.numbers[0], 0, 255);
    } else if (what == "info") {
        if (words.size() == 3 && words[2] == "none") {
            s.field = "info none";
            ok = true;
        } else if (words.size() == 5 && (words[3] == "i32" || words[3] == "f64")) {
            s.field = "info " + words[3];
            const size_t size = words[3] == "i32" ? 4 : 8;
            ok = numbersOf({words[2]}, 0, 1, s.numbers) && wholeIn(s.numbers[0], 0, 512.0 - size) &&
                 numbersOf({words[4]}, 0, 1, s.numbers) &&
                 (words[3] == "f64" || wholeIn(s.numbers[1], -2147483648.0, kWord));
        }
    }
    if (!ok) reason = "bad host statement";
    return ok;
}

bool parseStatement(const std::vector<std::string>& words, Statement& s, std::string& reason) {
    const std::string& head = words[0];
    int64_t number = 0;
    double real = 0;
    if (parseNumber(head, number, real) == 1) {
        if (number < 0 || number >= art::kSlotCount) {
            reason = "slot " + head + " outside 0-202";
            return false;
        }
        s.kind = Statement::SLOT;
        s.slot = static_cast<int>(number);
        return parseArguments(words, 1, s.args, reason) &&
               checkCall(slotSignatures()[s.slot], "slot " + std::to_string(s.slot), s.args, reason);
    }
    if (head == "dlm") {
        if (words.size() < 2) {
            reason = "dlm needs an export name";
            return false;
        }
        const Signature* signature = dlmSignature(words[1]);
        if (signature == nullptr) {
            reason = "unknown export " + words[1];
            return false;
        }
        s.kind = Statement::DLM;
        s.name = words[1];
        return parseArguments(words, 2, s.args, reason) && checkCall(*signature, s.name, s.args, reason);
    }
    if (head == "set") {
        s.kind = Statement::SET;
        if (words.size() != 3 || (words[1] != "dlmARTgorvexInfo" && words[1] != "dlmARTrender_gwP")) {
            reason = "set takes dlmARTgorvexInfo or dlmARTrender_gwP and a value";
            return false;
        }
        s.name = words[1];
        if (parseNumber(words[2], number, real) != 1 || number < std::numeric_limits<int32_t>::min() ||
            number > std::numeric_limits<uint32_t>::max() ||
            (s.name == "dlmARTrender_gwP" && (number < -1 || number > 7))) {
            reason = "bad value " + words[2] + " for " + s.name;
            return false;
        }
        s.slot = static_cast<int>(static_cast<uint32_t>(number));
        return true;
    }
    if (head == "view") {
        s.kind = Statement::VIEW;
        if (words.size() != 2 || parseNumber(words[1], number, real) != 1 || number < 0 || number > 7) {
            reason = "view takes a view number 0-7";
            return false;
        }
        s.slot = static_cast<int>(number);
        return true;
    }
    if (head == "png" || head == "framepng") {
        s.kind = head == "png" ? Statement::PNG : Statement::FRAME_PNG;
        if (words.size() != 2 || words[1].front() == '[' || fileWord(words[1]).empty()) {
            reason = head + " takes one file name";
            return false;
        }
        s.name = fileWord(words[1]);
        return true;
    }
    if (head == "host") return parseHost(words, s, reason);
    reason = "unknown statement " + head;
    return false;
}

}  // namespace

bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& reason) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        const size_t start = i;
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                reason = "unterminated string";
                return false;
            }
            i = close + 1;
        } else {
            while (i < line.size() && !isBlank(line[i]) && line[i] != '[' && line[i] != '#') ++i;
            if (i < line.size() && line[i] == '[') {
                const size_t close = line.find_first_of("]#\"", i + 1);
                if (close == std::string::npos || line[close] != ']') {
                    reason = "unterminated [";
                    return false;
                }
                i = close + 1;
            }
        }
        if (i < line.size() && !isBlank(line[i]) && line[i] != '#') {
            reason = "unexpected text after " + line.substr(start, i - start);
            return false;
        }
        words.push_back(line.substr(start, i - start));
    }
    return true;
}

bool readScript(std::istream& in, std::vector<Statement>& statements, int& errorLine, std::string& reason) {
    std::string line;
    std::vector<std::string> words;
    for (int number = 1; std::getline(in, line); ++number) {
        errorLine = number;
        if (!splitWords(line, words, reason)) return false;
        if (words.empty()) continue;
        Statement s;
        s.line = number;
        if (!parseStatement(words, s, reason)) return false;
        statements.push_back(std::move(s));
    }
    errorLine = 0;
    return true;
}

}  // namespace artscene
