// The design model as JSON Lines, as olecvt writes chains: one object per
// element in design order, components after their header one "d" deeper,
// with the element's graphic group "gg", its object linkage "lk" ([number,
// second] or null) and the design's "del" flag.  vennadokTest_loadDesign
// replaces the design only when the whole file reads; vennadokTest_saveDesign
// writes what loads back.
#include "ole_design.h"
#include "vennadok_design_text.h"

#include "vennadok_test.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kLinkageKey[4] = {0x07, 0xB0, 0x1E, 0xB0};
constexpr int32_t kMaxDepth = 32;
constexpr size_t kMaxLineBytes = 1 << 24;

// ---- a small JSON value and its reader ----

struct Json {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    // Members in order (texts repeat "w"): names and values side by side
    // (a pair holding Json would need Json complete here).
    std::vector<std::string> names;
    std::vector<Json> values;
};

struct Reader {
    const std::string& s;
    size_t at = 0;
    std::string error;

    void skip() {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\r')) ++at;
    }
    bool fail(const char* what) {
        if (error.empty()) error = what;
        return false;
    }
    bool literal(const char* word) {
        const size_t n = std::strlen(word);
        if (s.compare(at, n, word) != 0) return fail("bad literal");
        at += n;
        return true;
    }
    bool string(std::string& out) {
        if (at >= s.size() || s[at] != '"') return fail("string expected");
        ++at;
        while (at < s.size() && s[at] != '"') {
            const char c = s[at++];
            if (static_cast<unsigned char>(c) < 0x20) return fail("control character in string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at >= s.size()) return fail("unterminated string");
            const char e = s[at++];
            switch (e) {
                case '"': case '\\': case '/': out += e; break;
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    unsigned v = 0;
                    if (at + 4 > s.size()) return fail("bad \\u escape");
                    const auto r = std::from_chars(s.data() + at, s.data() + at + 4, v, 16);
                    if (r.ptr != s.data() + at + 4) return fail("bad \\u escape");
                    at += 4;
                    if (v < 0x80) {
                        out += char(v);
                    } else if (v < 0x800) {
                        out += char(0xC0 | (v >> 6));
                        out += char(0x80 | (v & 0x3F));
                    } else {
                        out += char(0xE0 | (v >> 12));
                        out += char(0x80 | ((v >> 6) & 0x3F));
                        out += char(0x80 | (v & 0x3F));
                    }
                    break;
                }
                default: return fail("bad escape");
            }
        }
        if (at >= s.size()) return fail("unterminated string");
        ++at;
        return true;
    }
    bool value(Json& out, int depth) {
        if (depth > kMaxDepth) return fail("nested too deeply");
        skip();
        if (at >= s.size()) return fail("value expected");
        const char c = s[at];
        if (c == 'n') return literal("null");
        if (c == 't') return out.kind = Json::Bool, out.boolean = true, literal("true");
        if (c == 'f') return out.kind = Json::Bool, literal("false");
        if (c == '"') return out.kind = Json::String, string(out.text);
        if (c == '[') {
            out.kind = Json::Array;
            ++at;
            skip();
            if (at < s.size() && s[at] == ']') return ++at, true;
            for (;;) {
                out.items.emplace_back();
                if (!value(out.items.back(), depth + 1)) return false;
                skip();
                if (at < s.size() && s[at] == ',') { ++at; continue; }
                if (at < s.size() && s[at] == ']') return ++at, true;
                return fail("',' or ']' expected");
            }
        }
        if (c == '{') {
            out.kind = Json::Object;
            ++at;
            skip();
            if (at < s.size() && s[at] == '}') return ++at, true;
            for (;;) {
                skip();
                std::string key;
                if (!string(key)) return false;
                skip();
                if (at >= s.size() || s[at] != ':') return fail("':' expected");
                ++at;
                Json member;
                if (!value(member, depth + 1)) return false;
                out.names.push_back(std::move(key));
                out.values.push_back(std::move(member));
                skip();
                if (at < s.size() && s[at] == ',') { ++at; continue; }
                if (at < s.size() && s[at] == '}') return ++at, true;
                return fail("',' or '}' expected");
            }
        }
        out.kind = Json::Number;
        const auto r = std::from_chars(s.data() + at, s.data() + s.size(), out.number);
        if (r.ec != std::errc{} || !std::isfinite(out.number)) return fail("bad number");
        at = size_t(r.ptr - s.data());
        return true;
    }
};

// ---- element types by name ----

struct TypeName {
    const char* name;
    int32_t type;
    bool groupedHole;
};
constexpr TypeName kTypes[] = {
    {"cell", ZEL_ELEMENT_CELL, false},          {"holes", ZEL_ELEMENT_CELL, true},
    {"line", ZEL_ELEMENT_LINE, false},          {"lstr", ZEL_ELEMENT_LINE_STRING, false},
    {"shape", ZEL_ELEMENT_SHAPE, false},        {"cchain", ZEL_ELEMENT_COMPLEX_CHAIN, false},
    {"cshape", ZEL_ELEMENT_COMPLEX_SHAPE, false}, {"ellipse", ZEL_ELEMENT_ELLIPSE, false},
    {"arc", ZEL_ELEMENT_ARC, false},         {"text", ZEL_ELEMENT_TEXT, false},
};

bool isComplex(int32_t type) {
    return type == ZEL_ELEMENT_CELL || type == ZEL_ELEMENT_COMPLEX_CHAIN || type == ZEL_ELEMENT_COMPLEX_SHAPE;
}
bool hasPoints(int32_t type) {
    return type == ZEL_ELEMENT_LINE || type == ZEL_ELEMENT_LINE_STRING || type == ZEL_ELEMENT_SHAPE;
}

// ---- one line into an element ----

struct Owned {
    void operator()(ZelElmdscr* d) const { vennadok::freeElement(d); }
};
using ElementPtr = std::unique_ptr<ZelElmdscr, Owned>;

bool integer(const Json& v, int64_t low, int64_t high, int64_t& out) {
    if (v.kind != Json::Number || v.number != std::floor(v.number) || v.number < double(low) ||
        v.number > double(high))
        return false;
    out = int64_t(v.number);
    return true;
}

// The nth (1, 2, ...) member of that name, or null.
const Json* member(const Json& o, const char* key, int nth = 1) {
    for (size_t i = 0; i < o.names.size(); ++i)
        if (o.names[i] == key && --nth == 0) return &o.values[i];
    return nullptr;
}

// Keys appear once, but a text's "w" (weight, then width) twice.
bool keysOnce(const Json& o, bool text) {
    std::map<std::string, int> seen;
    for (const std::string& name : o.names)
        if (++seen[name] > (text && name == "w" ? 2 : 1)) return false;
    return true;
}

bool getInt(const Json& o, const char* key, int64_t low, int64_t high, int64_t& out, std::string& error,
            bool required) {
    const Json* v = member(o, key);
    if (v == nullptr || v->kind == Json::Null) {
        if (required) error = std::string("missing \"") + key + "\"";
        return !required;
    }
    if (!integer(*v, low, high, out)) return error = std::string("bad \"") + key + "\"", false;
    return true;
}

bool getDouble(const Json& o, const char* key, double& out, std::string& error) {
    const Json* v = member(o, key);
    if (v == nullptr) return true;
    if (v->kind != Json::Number) return error = std::string("bad \"") + key + "\"", false;
    out = v->number;
    return true;
}

bool point(const Json& v, ZelDPoint3d& p) {
    if (v.kind != Json::Array || v.items.size() < 2 || v.items.size() > 3) return false;
    for (const Json& c : v.items)
        if (c.kind != Json::Number) return false;
    p.x = v.items[0].number;
    p.y = v.items[1].number;
    p.z = v.items.size() == 3 ? v.items[2].number : 0.0;
    return true;
}

std::vector<uint8_t> linkageBytes(uint32_t number, uint32_t second) {
    std::vector<uint8_t> b(kLinkageKey, kLinkageKey + 4);
    for (uint32_t w : {number, second, 0u})
        for (int k = 0; k < 4; ++k) b.push_back(uint8_t(w >> (8 * k)));
    return b;
}

struct Parsed {
    int64_t depth = 0;
    int64_t components = -1;  // "n" of complex headers, -1 when absent
    bool deleted = false;
    ElementPtr element;
};

// UTF-8 of characters below 0x10000 as 16-bit characters; false when malformed.
bool utf16Of(const std::string& s, std::vector<uint16_t>& out) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 0;
        if (n == 0 || i + n > s.size()) return false;
        uint32_t v = n == 1 ? c : n == 2 ? (c & 0x1F) : (c & 0x0F);
        for (size_t k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            v = v << 6 | (t & 0x3F);
        }
        out.push_back(uint16_t(v));
        i += n;
    }
    return true;
}

bool parseLine(const std::string& line, Parsed& out, std::string& error) {
    Reader r{line, 0, {}};
    Json o;
    if (!r.value(o, 0)) return error = r.error, false;
    r.skip();
    if (r.at != line.size()) return error = "text after the object", false;
    if (o.kind != Json::Object) return error = "object expected", false;
    if (!getInt(o, "d", 0, kMaxDepth, out.depth, error, true)) return false;
    const Json* t = member(o, "t");
    if (t == nullptr || t->kind != Json::String) return error = "missing \"t\"", false;
    const TypeName* name = nullptr;
    for (const TypeName& n : kTypes)
        if (t->text == n.name) name = &n;
    if (name == nullptr) return error = "element type \"" + t->text + "\" cannot be loaded", false;
    if (!keysOnce(o, name->type == ZEL_ELEMENT_TEXT)) return error = "repeated key", false;
    out.element.reset(vennadok::newElement(name->type));
    ZelElmdscr& d = *out.element;
    d.groupedHole = name->groupedHole;
    int64_t v = 0;
    const int64_t lo = INT32_MIN, hi = INT32_MAX;
    if (!getInt(o, "c", lo, hi, v, error, false)) return false;
    d.colour = int32_t(v), v = 0;
    if (!getInt(o, "w", lo, hi, v, error, false)) return false;
    d.weight = int32_t(v), v = 0;
    if (!getInt(o, "s", lo, hi, v, error, false)) return false;
    d.style = int32_t(v), v = -1;
    if (!getInt(o, "fill", -1, hi, v, error, false)) return false;
    d.fill = int32_t(v), v = 0;
    if (!getInt(o, "gg", 0, UINT32_MAX, v, error, false)) return false;
    d.graphicGroup = uint32_t(v), v = 0;
    if (!getInt(o, "lvl", lo, hi, v, error, false)) return false;
    d.level = int32_t(v), v = 0;
    if (!getInt(o, "lock", 0, 1, v, error, false)) return false;
    d.locked = int32_t(v);
    if (const Json* lk = member(o, "lk"); lk != nullptr && lk->kind != Json::Null) {
        int64_t a = 0, b = 0;
        if (lk->kind != Json::Array || lk->items.size() != 2 || !integer(lk->items[0], 0, UINT32_MAX, a) ||
            !integer(lk->items[1], 0, UINT32_MAX, b))
            return error = "bad \"lk\" (want [number, second])", false;
        d.linkages.push_back(linkageBytes(uint32_t(a), uint32_t(b)));
    }
    if (const Json* del = member(o, "del"); del != nullptr) {
        if (del->kind != Json::Bool) return error = "bad \"del\"", false;
        out.deleted = del->boolean;
    }
    if (const Json* hole = member(o, "hole"); hole != nullptr) {
        if (hole->kind != Json::Bool) return error = "bad \"hole\"", false;
        d.hole = hole->boolean;
    }
    if (isComplex(d.type)) {
        if (!getInt(o, "n", 0, hi, out.components, error, false)) return false;
        if (const Json* tm = member(o, "tm"); tm != nullptr) {
            if (tm->kind != Json::Array || tm->items.size() > 9) return error = "bad \"tm\"", false;
            for (size_t k = 0; k < tm->items.size(); ++k) {
                if (!integer(tm->items[k], lo, hi, v)) return error = "bad \"tm\"", false;
                d.transform[k] = int32_t(v);
            }
            d.transformWords = int32_t(tm->items.size());
        }
    }
    if (hasPoints(d.type)) {
        const Json* p = member(o, "p");
        if (p == nullptr || p->kind != Json::Array || p->items.empty()) return error = "missing \"p\"", false;
        for (const Json& q : p->items) {
            ZelDPoint3d pt{};
            if (!point(q, pt)) return error = "bad point in \"p\"", false;
            d.points.push_back(pt);
        }
    }
    if (d.type == ZEL_ELEMENT_ELLIPSE || d.type == ZEL_ELEMENT_ARC) {
        const Json* c = member(o, "o");
        if (c == nullptr || !point(*c, d.origin)) return error = "missing \"o\"", false;
        if (!getDouble(o, "a", d.primary, error) || !getDouble(o, "b", d.secondary, error) ||
            !getDouble(o, "rot", d.rotation, error))
            return false;
        if (d.type == ZEL_ELEMENT_ARC && (!getDouble(o, "start", d.start, error) || !getDouble(o, "sweep", d.sweep, error)))
            return false;
    }
    if (d.type == ZEL_ELEMENT_TEXT) {
        const Json* c = member(o, "o");
        if (c == nullptr || !point(*c, d.origin)) return error = "missing \"o\"", false;
        const Json* width = member(o, "w", 2);
        if (width != nullptr && width->kind != Json::Number) return error = "bad \"w\"", false;
        if (width != nullptr) d.width = width->number;
        if (!getDouble(o, "h", d.height, error) ||
            !getDouble(o, "rot", d.rotation, error) || !getDouble(o, "slant", d.slant, error))
            return false;
        v = 0;
        if (!getInt(o, "font", lo, hi, v, error, false)) return false;
        d.font = int32_t(v), v = 0;
        if (!getInt(o, "just", lo, hi, v, error, false)) return false;
        d.justification = int32_t(v), v = 0;
        if (!getInt(o, "lw", lo, hi, v, error, false)) return false;
        d.lineWeight = int32_t(v);
        const Json* t = member(o, "text");
        if (t == nullptr || t->kind != Json::String || !utf16Of(t->text, d.text)) return error = "bad \"text\"", false;
    }
    return true;
}

std::string number(double v) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

void writeElement(const ZelElmdscr& d, int32_t depth, bool deleted, std::ostream& out) {
    const char* name = nullptr;
    for (const TypeName& n : kTypes)
        if (n.type == d.type && n.groupedHole == d.groupedHole) name = n.name;
    out << "{\"d\":" << depth << ",\"t\":";
    if (name != nullptr) {
        out << '"' << name << '"';
    } else {
        out << d.type;
    }
    out << ",\"c\":" << d.colour << ",\"w\":" << d.weight << ",\"s\":" << d.style << ",\"fill\":";
    if (d.fill < 0) {
        out << "null";
    } else {
        out << d.fill;
    }
    out << ",\"gg\":" << d.graphicGroup << ",\"lk\":";
    const std::vector<uint8_t>* lk = nullptr;
    for (const auto& l : d.linkages)
        if (lk == nullptr && l.size() >= 12 && std::memcmp(l.data(), kLinkageKey, 4) == 0) lk = &l;
    if (lk != nullptr) {
        auto word = [&](size_t at) {
            return uint32_t((*lk)[at]) | uint32_t((*lk)[at + 1]) << 8 | uint32_t((*lk)[at + 2]) << 16 |
                   uint32_t((*lk)[at + 3]) << 24;
        };
        out << '[' << word(4) << ',' << word(8) << ']';
    } else {
        out << "null";
    }
    if (d.level != 0) out << ",\"lvl\":" << d.level;
    if (d.locked != 0) out << ",\"lock\":1";
    if (deleted) out << ",\"del\":true";
    if (isComplex(d.type)) {
        int32_t n = 0;
        for (const ZelElmdscr* c = d.components; c != nullptr; c = c->next) ++n;
        out << ",\"n\":" << n;
        if (d.transformWords > 0) {
            out << ",\"tm\":[";
            for (int32_t k = 0; k < d.transformWords && k < 9; ++k) out << (k == 0 ? "" : ",") << d.transform[k];
            out << ']';
        }
    }
    auto pointText = [](const ZelDPoint3d& p) {
        return '[' + number(p.x) + ',' + number(p.y) + (p.z != 0 ? ',' + number(p.z) : std::string()) + ']';
    };
    if (d.type == ZEL_ELEMENT_ELLIPSE || d.type == ZEL_ELEMENT_ARC) {
        out << ",\"o\":" << pointText(d.origin) << ",\"a\":" << number(d.primary) << ",\"b\":" << number(d.secondary)
            << ",\"rot\":" << number(d.rotation);
        if (d.type == ZEL_ELEMENT_ARC) out << ",\"start\":" << number(d.start) << ",\"sweep\":" << number(d.sweep);
    } else if (d.type == ZEL_ELEMENT_TEXT) {
        out << ",\"o\":" << pointText(d.origin) << ",\"font\":" << d.font << ",\"h\":" << number(d.height)
            << ",\"w\":" << number(d.width) << ",\"just\":" << d.justification << ",\"rot\":" << number(d.rotation)
            << ",\"slant\":" << number(d.slant) << ",\"lw\":" << d.lineWeight
            << ",\"text\":" << vennadokDesign_jsonText(d.text.data(), d.text.size());
    } else if (!d.points.empty()) {
        out << ",\"p\":[";
        for (size_t k = 0; k < d.points.size(); ++k) out << (k == 0 ? "" : ",") << pointText(d.points[k]);
        out << ']';
        if (d.hole) out << ",\"hole\":true";
    }
    out << "}\n";
    for (const ZelElmdscr* c = d.components; c != nullptr; c = c->next) writeElement(*c, depth + 1, false, out);
}

// Appends a component to a header, keeping the header's tail.
void appendComponent(ZelElmdscr& header, ZelElmdscr* c) {
    if (header.components == nullptr) {
        header.components = c;
    } else {
        header.components->tail->next = c;
    }
    header.components->tail = c;
}

bool loadLines(std::istream& in, std::vector<vennadok::DesignEntry>& entries, std::string& error, size_t& lineNo) {
    struct Open {
        ZelElmdscr* header;
        int64_t want;
    };
    std::vector<Open> open;  // the headers above the next line
    auto closeTo = [&](size_t depth) {
        while (open.size() > depth) {
            const Open o = open.back();
            int64_t n = 0;
            for (const ZelElmdscr* c = o.header->components; c != nullptr; c = c->next) ++n;
            if (o.want >= 0 && n != o.want) return error = "header's \"n\" does not match its components", false;
            open.pop_back();
        }
        return true;
    };
    std::string line;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.size() > kMaxLineBytes) return error = "line too long", false;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Parsed p;
        if (!parseLine(line, p, error)) return false;
        if (size_t(p.depth) > open.size()) return error = "\"d\" deeper than its header allows", false;
        if (!closeTo(size_t(p.depth))) return false;
        ZelElmdscr* e = p.element.get();
        if (p.depth == 0) {
            entries.push_back(vennadok::DesignEntry{p.element.release(), p.deleted, e->graphicGroup});
        } else {
            if (p.deleted) return error = "\"del\" on a component", false;
            appendComponent(*open.back().header, p.element.release());
        }
        if (isComplex(e->type)) open.push_back(Open{e, p.components});
    }
    if (in.bad()) return error = "read error", false;
    return closeTo(0);
}

}  // namespace

extern "C" {

int vennadokTest_loadDesign(const char* path) {
    if (path == nullptr) return 1;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "vennadok: cannot open design " << path << '\n';
        return 1;
    }
    std::vector<vennadok::DesignEntry> entries;
    std::string error;
    size_t lineNo = 0;
    const bool ok = loadLines(in, entries, error, lineNo);
    if (ok) {
        for (vennadok::DesignEntry& e : entries) vennadok::setRangeWords(*e.element);
        vennadok::DesignState& s = vennadok::designState();
        std::lock_guard guard(s.lock);
        for (vennadok::DesignEntry& e : s.entries) vennadok::freeElement(e.element);
        s.entries.swap(entries);
        s.undo.clear();
        // The next group lies above the design's groups.
        uint32_t top = 0;
        for (const vennadok::DesignEntry& e : s.entries) top = std::max(top, e.element->graphicGroup);
        if (top >= tcbP->graphicGroup) tcbP->graphicGroup = uint16_t(std::min<uint32_t>(top + 1, 0xFFFF));
        return 0;
    }
    std::cerr << "vennadok: " << path << ':' << lineNo << ": " << error << '\n';
    for (vennadok::DesignEntry& e : entries) vennadok::freeElement(e.element);
    return 1;
}

int vennadokTest_saveDesign(const char* path) {
    if (path == nullptr) return 1;
    std::ostringstream text;
    {
        vennadok::DesignState& s = vennadok::designState();
        std::lock_guard guard(s.lock);
        for (const vennadok::DesignEntry& e : s.entries) writeElement(*e.element, 0, e.deleted, text);
    }
    // Through a temporary name beside the file, renamed at the end, so that
    // a failed save leaves the old design file as it was.
    const std::string data = text.str();
    const std::string temporary = std::string(path) + ".tmp" + std::to_string(::getpid());
    std::FILE* f = std::fopen(temporary.c_str(), "wbx");
    bool ok = f != nullptr && std::fwrite(data.data(), 1, data.size(), f) == data.size();
    if (f != nullptr && std::fclose(f) != 0) ok = false;
    if (ok && std::rename(temporary.c_str(), path) != 0) ok = false;
    if (!ok) {
        if (f != nullptr) std::remove(temporary.c_str());
        std::cerr << "vennadok: cannot write design " << path << '\n';
        return 1;
    }
    return 0;
}

}  // extern "C"
