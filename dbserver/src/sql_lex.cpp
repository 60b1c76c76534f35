// The SQL lexer: blanks and "(* ... *)" comments skipped, keywords (any mix
// of case), identifiers, integer, decimal and string literals, operators
// and comparisons; single other characters are tokens of their own code.
// Token texts go to a buffer beside the copy of the statement text, where
// they stay until the next text.
#include "sql_lex.h"

#include "sql_chars.h"
#include "sql_tokens.h"

#include "vennadok.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

// Turns a statement text into parser tokens, one per sqlLex_next call, with a single file-wide
// lexer as the only state, so just one text can be read at a time. sqlLex_setText must come first;
// sqlLex_next then skips blanks and comments and picks word, number or string by the first
// character, each of which moves the shared read position past what it took. Values that need text
// are built by TextWriter and handed out as pointers. Those pointers, the problem and the line
// count are lost at the next sqlLex_setText or sqlLex_release, so callers use them before that.
struct Keyword {
    // The array size also sizes the buffer in sqlLex_keyword, so a word of 20 bytes or more is
    // never looked up. The longest entry, DOUBLE_PRECISION, takes 16 and its NUL.
    char name[20];
    int token;
};

// The dialect's keywords; a word not listed is an identifier.
constexpr Keyword kKeywords[] = {
    {"ALL", SQL_ALL}, {"AND", SQL_AND}, {"ANY", SQL_ANY}, {"AS", SQL_AS}, {"ASC", SQL_ASC},
    {"AUTHORIZATION", SQL_AUTHORIZATION}, {"BETWEEN", SQL_BETWEEN}, {"BY", SQL_BY},
    {"CHAR", SQL_CHAR}, {"CHARACTER", SQL_CHAR}, {"CHECK", SQL_CHECK}, {"CLOSE", SQL_CLOSE},
    {"COMMIT", SQL_COMMIT}, {"COBOL", SQL_COBOL}, {"CREATE", SQL_CREATE},
    {"CURRENT", SQL_CURRENT}, {"CURSOR", SQL_CURSOR}, {"DECIMAL", SQL_DECIMAL},
    {"DEC", SQL_DECIMAL}, {"DECLARE", SQL_DECLARE}, {"DELETE", SQL_DELETE}, {"DESC", SQL_DESC},
    {"DISTINCT", SQL_DISTINCT}, {"DOUBLE_PRECISION", SQL_DOUBLE_PRECISION}, {"DROP", SQL_DROP},
    {"ESCAPE", SQL_ESCAPE}, {"EXISTS", SQL_EXISTS}, {"FETCH", SQL_FETCH}, {"FOR", SQL_FOR},
    {"FORTRAN", SQL_FORTRAN}, {"FROM", SQL_FROM}, {"GRANT", SQL_GRANT}, {"GROUP", SQL_GROUP},
    {"HAVING", SQL_HAVING}, {"IN", SQL_IN}, {"INDICATOR", SQL_INDICATOR},
    {"INSERT", SQL_INSERT}, {"INTO", SQL_INTO}, {"IS", SQL_IS}, {"LANGUAGE", SQL_LANGUAGE},
    {"LIKE", SQL_LIKE}, {"MODULE", SQL_MODULE}, {"NOT", SQL_NOT}, {"NULL", SQL_NULL},
    {"NUMERIC", SQL_NUMERIC}, {"OF", SQL_OF}, {"ON", SQL_ON}, {"OPEN", SQL_OPEN},
    {"OPTION", SQL_OPTION}, {"OR", SQL_OR}, {"ORDER", SQL_ORDER}, {"PASCAL", SQL_PASCAL},
    {"PL1", SQL_PL1}, {"PRIVILEGES", SQL_PRIVILEGES}, {"PROCEDURE", SQL_PROCEDURE},
    {"PUBLIC", SQL_PUBLIC}, {"ROLLBACK", SQL_ROLLBACK}, {"SCHEMA", SQL_SCHEMA},
    {"SELECT", SQL_SELECT}, {"SET", SQL_SET}, {"SMALLINT", SQL_SMALLINT}, {"SOME", SQL_SOME},
    {"SQLCODE", SQL_SQLCODE}, {"TABLE", SQL_TABLE}, {"TO", SQL_TO}, {"VALUES", SQL_VALUES},
    {"VIEW", SQL_VIEW}, {"UNION", SQL_UNION}, {"UNIQUE", SQL_UNIQUE}, {"UPDATE", SQL_UPDATE},
    {"USER", SQL_USER}, {"WHERE", SQL_WHERE}, {"WITH", SQL_WITH}, {"WORK", SQL_WORK},
    {"AVG", SQL_AVG}, {"MAX", SQL_MAX}, {"MIN", SQL_MIN}, {"SUM", SQL_SUM},
    {"COUNT", SQL_COUNT}, {"INTEGER", SQL_INTEGER}, {"INT", SQL_INTEGER}, {"REAL", SQL_REAL},
    {"STRING", SQL_STRING}, {"DATE", SQL_DATE}, {"TRUE", SQL_TRUE}, {"FALSE", SQL_FALSE},
    {"LOGICAL", SQL_LOGICAL}, {"INDEX", SQL_INDEX}, {"DATABASE", SQL_DATABASE},
};
// Adding or dropping a keyword means changing this count too. The place of an entry in the table
// is free, since lookups go through the sorted copy.
static_assert(std::size(kKeywords) == 89);

constexpr size_t kKeywordCount = std::size(kKeywords);

// The keywords in name order, for a binary search.
const std::array<const Keyword*, kKeywordCount>& sortedKeywords() {
    // Built once, on the first lookup. The entries are pointers into kKeywords, so no names are
    // copied.
    static const auto sorted = [] {
        std::array<const Keyword*, kKeywordCount> a{};
        for (size_t i = 0; i < kKeywordCount; ++i) a[i] = &kKeywords[i];
        // This must stay the same strcmp order that sqlLex_keyword searches by, or the binary
        // search would miss words.
        std::sort(a.begin(), a.end(),
                  [](const Keyword* x, const Keyword* y) { return std::strcmp(x->name, y->name) < 0; });
        return a;
    }();
    return sorted;
}

struct Lexer {
    char* copy = nullptr;   // the statement text, then the token texts
    // Next unread byte; null while no text is set, which sqlLex_next answers with the end token.
    const char* at = nullptr;
    char* texts = nullptr;  // where the next token text goes
    int line = 1;
    // Points to a string literal, so it is not freed. It stays set through later tokens until the
    // lexer is reset.
    const char* problem = nullptr;
};

Lexer lexer;

bool isDigit(char c) { return sqlChars_isDigit(static_cast<unsigned char>(c)); }

// A token refused: why, and the invalid-token code.
int refuse(const char* why) {
    lexer.problem = why;
    return SQL_SQLYYUNDEF;
}

// Starts a token text; its bytes are appended with put and ended by finish.
struct TextWriter {
    // The shared position moves only in finish, so a writer dropped halfway, as for a token that
    // is too long, leaves its space to the next token.
    char* start = lexer.texts;
    char* end = lexer.texts;
    size_t length() const { return static_cast<size_t>(end - start); }
    void put(const char* bytes, size_t n) {
        std::memcpy(end, bytes, n);
        end += n;
    }
    const char* finish() {
        *end++ = '\0';
        lexer.texts = end;
        return start;
    }
};

int word(SqlTokenValue* value) {
    const char* begin = lexer.at;
    const bool startsWide = sqlChars_length(begin) > 1;
    bool wide = false;
    while (*lexer.at != '\0') {
        // Steps by whole characters, so a later byte of a multibyte character is not mistaken for
        // the end of the word.
        const size_t n = sqlChars_length(lexer.at);
        const unsigned char c = static_cast<unsigned char>(*lexer.at);
        if (n == 1 && !sqlChars_isLetterOrDigit(c) && c != '_') break;
        wide = wide || n > 1;
        lexer.at += n;
    }
    const size_t length = static_cast<size_t>(lexer.at - begin);
    if (length > SQL_TOKEN_MAX_BYTES) return refuse("token too long");
    // The keywords are plain ASCII, so a word with a multibyte character goes straight to being an
    // identifier. A keyword returns without any text written.
    if (!startsWide && !wide) {
        const int keyword = sqlLex_keyword(begin, length);
        if (keyword != 0) return keyword;
    }
    TextWriter w;
    w.put(begin, length);
    value->text = w.finish();
    return SQL_IDENTIFIER;
}

int number(SqlTokenValue* value) {
    const char* begin = lexer.at;
    int64_t integer = 0;
    bool overflow = false;
    while (isDigit(*lexer.at)) {
        const int digit = *lexer.at - '0';
        // Tested before multiplying, because signed overflow is undefined. With 922337203685477580
        // read so far, a 7 passes, as (INT64_MAX - 7) / 10 is that same number, giving INT64_MAX;
        // an 8 lowers the limit to 922337203685477579 and sets the flag. The scan goes on so that
        // the whole number is consumed.
        if (integer > (INT64_MAX - digit) / 10) overflow = true;
        else integer = integer * 10 + digit;
        ++lexer.at;
    }
    bool decimal = false;
    // Digits after the point are optional, so "12." is a decimal. A second point ends the token:
    // "1.2.3" gives 1.2, a point and 3.
    if (*lexer.at == '.') {
        decimal = true;
        ++lexer.at;
        while (isDigit(*lexer.at)) ++lexer.at;
    }
    const size_t length = static_cast<size_t>(lexer.at - begin);
    if (length > SQL_TOKEN_MAX_BYTES) return refuse("token too long");
    // Overflow matters only here; a decimal keeps its text as written, so its size is bound by the
    // byte limit alone.
    if (!decimal) {
        if (overflow) return refuse("integer out of range");
        value->integer = integer;
        return SQL_INTEGER_LITERAL;
    }
    TextWriter w;
    w.put(begin, length);
    value->text = w.finish();
    return SQL_DECIMAL_LITERAL;
}

int string(SqlTokenValue* value) {
    ++lexer.at;  // the opening quote
    TextWriter w;
    for (;;) {
        if (*lexer.at == '\0') {
            // The text ends inside the string: so does the statement.
            lexer.problem = "unterminated string";
            return SQL_YYEOF;
        }
        if (*lexer.at == '\'') {
            // For 'it''s' the first inner quote sees another behind it and is skipped, and the
            // second is then copied as an ordinary character, giving it's. A quote with anything
            // else behind it closes the string.
            if (lexer.at[1] != '\'') break;
            ++lexer.at;  // "''" stands for one quote
        }
        const size_t n = sqlChars_length(lexer.at);
        // Counts the bytes of the resulting text, so a doubled quote counts once and the enclosing
        // quotes not at all.
        if (w.length() + n > SQL_TOKEN_MAX_BYTES) return refuse("token too long");
        w.put(lexer.at, n);
        lexer.at += n;
    }
    ++lexer.at;  // the closing quote
    value->text = w.finish();
    return SQL_STRING_LITERAL;
}

// Skips a comment whose "(*" is at the position; false when it never ends.
bool skipComment() {
    // Both characters are passed first, so the star of "(*)" cannot also close the comment.
    // Comments do not nest: the first "*)" ends them.
    lexer.at += 2;
    for (; *lexer.at != '\0'; ++lexer.at) {
        if (*lexer.at == '\n') ++lexer.line;
        if (lexer.at[0] == '*' && lexer.at[1] == ')') {
            lexer.at += 2;
            return true;
        }
    }
    return false;
}

}  // namespace

int sqlLex_keyword(const char* word, size_t length) {
    char upper[sizeof(Keyword::name)];
    if (length == 0 || length >= sizeof upper) return 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = word[i];
        // Only a to z are raised, by arithmetic, so the result does not depend on the locale.
        upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    upper[length] = '\0';
    const auto& sorted = sortedKeywords();
    auto it = std::lower_bound(sorted.begin(), sorted.end(), upper,
                               [](const Keyword* k, const char* w) { return std::strcmp(k->name, w) < 0; });
    // The search gives the first name not below the word, which may be a different one: INTE lands
    // on INTEGER. Hence the test for equality.
    return it != sorted.end() && std::strcmp((*it)->name, upper) == 0 ? (*it)->token : 0;
}

bool sqlLex_setText(const char* text) { return sqlLex_setText(text, std::strlen(text)); }

bool sqlLex_setText(const char* text, size_t length) {
    // Runs before the allocation, so a failure leaves no text set and sqlLex_next reports the end.
    // The new text must not lie in the old copy, which is freed here.
    sqlLex_release();
    const size_t n = strnlen(text, length);
    // The copy, then room for every token text: no token's text is longer
    // than its bytes in the statement, and each adds one NUL.
    auto* block = static_cast<char*>(dlmSystem_zelMalloc(2 * (n + 1)));
    if (block == nullptr) return false;
    std::memcpy(block, text, n);
    // The end of the text is recognized by this NUL; no length is kept.
    block[n] = '\0';
    sqlChars_forgetClasses();
    lexer.copy = block;
    lexer.at = block;
    lexer.texts = block + n + 1;
    return true;
}

int sqlLex_next(SqlTokenValue* value) {
    *value = SqlTokenValue{};
    if (lexer.at == nullptr) return SQL_YYEOF;
    // Repeats because blanks and comments may follow one another in any order before a token.
    for (;;) {
        while (*lexer.at != '\0' && sqlChars_isBlank(static_cast<unsigned char>(*lexer.at))) {
            if (*lexer.at == '\n') ++lexer.line;
            ++lexer.at;
        }
        // A "(" without a star behind it falls through and becomes a token of its own.
        if (lexer.at[0] != '(' || lexer.at[1] != '*') break;
        if (!skipComment()) return refuse("unterminated comment");
    }
    const char c = *lexer.at;
    // The position stays on the NUL, so further calls keep answering the end.
    if (c == '\0') return SQL_YYEOF;
    if (c == '\'') return string(value);
    if (isDigit(c)) return number(value);
    if (sqlChars_length(lexer.at) > 1 || sqlChars_isLetter(static_cast<unsigned char>(c))) return word(value);
    // Moved on before the switch, so the cases below look at the character after c.
    ++lexer.at;
    switch (c) {
    case '=': return SQL_EQ;
    case '+': return SQL_PLUS;
    case '-': return SQL_MINUS;
    case '*': return SQL_STAR;
    case '/': return SQL_SLASH;
    case '<':
        // The second character must follow at once: "<>" is one token, while "< >" gives SQL_LT
        // and then SQL_GT.
        if (*lexer.at == '>') return ++lexer.at, SQL_NE;
        if (*lexer.at == '=') return ++lexer.at, SQL_LE;
        return SQL_LT;
    case '>':
        if (*lexer.at == '=') return ++lexer.at, SQL_GE;
        return SQL_GT;
    // The cast keeps a byte above 127 from becoming a negative token code where char is signed.
    default: return static_cast<unsigned char>(c);
    }
}

const char* sqlLex_problem() { return lexer.problem; }

int sqlLex_line() { return lexer.line; }

void sqlLex_release() {
    dlmSystem_zelFree(lexer.copy);
    // Clears the pointers along with the problem and line, so a repeated release does not free the
    // same block twice.
    lexer = Lexer{};
}
