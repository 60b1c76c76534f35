// dbprobe's requests and their printed answers (see dbprobe_session.h).
#include "dbprobe_session.h"

#include "vennadok.h"
#include "vennadok_test.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace dbprobe {

using namespace dbreq;

namespace {

std::string hexBytes(const uint8_t* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    s.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

bool parseInt32(const std::string& text, int32_t& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// The reply block at 28 and its length at 24, when the reply owns one.
struct ReplyBlock {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

ReplyBlock replyBlock(Record r) {
    ReplyBlock b;
    if (r.i32(kOwned) != 1 || r.block() == nullptr || r.i32(kNumber) < 0) return b;
    b.data = static_cast<const uint8_t*>(r.block());
    b.size = static_cast<size_t>(r.i32(kNumber));
    return b;
}

// Texts from at in a block of size bytes, at most count of them; at moves
// past them.
std::vector<std::string> blockTexts(const ReplyBlock& b, size_t& at, size_t count) {
    std::vector<std::string> texts;
    while (texts.size() < count && at < b.size) {
        const void* nul = std::memchr(b.data + at, '\0', b.size - at);
        if (nul == nullptr) break;
        const size_t n = static_cast<const uint8_t*>(nul) - (b.data + at);
        texts.emplace_back(reinterpret_cast<const char*>(b.data + at), n);
        at += n + 1;
    }
    return texts;
}

std::vector<std::string> blockWords(const ReplyBlock& b, size_t& at, size_t count) {
    std::vector<std::string> words;
    while (words.size() < count && at + 2 <= b.size) {
        words.push_back(std::to_string(getU16(b.data + at)));
        at += 2;
    }
    return words;
}

std::vector<std::string> tagged(const char* tag, std::vector<std::string> fields) {
    fields.insert(fields.begin(), tag);
    return fields;
}

// Fields of a directive: which text field each word goes to.
struct TextField {
    size_t at;
    size_t size;
};

}  // namespace

void ProbeSession::statusLine(Record r) {
    std::vector<std::string> fields{"status", std::to_string(r.i32(kStatus))};
    if (r.i32(kStatus) == kStatusError) {
        fields.push_back(std::to_string(r.i32(kNumber)));
        const char* text = r.text(kErrorText, kErrorTextSize);
        fields.push_back(escapeText(text != nullptr ? text : ""));
    }
    out_.line(fields);
}

void ProbeSession::finalLine(Record r) {
    if (lengths_) out_.line({"length", std::to_string(r.u32(kLength))});
    statusLine(r);
}

template <class Print>
int32_t ProbeSession::request(Record r, int32_t service, const std::string* sql, Print print) {
    r.setI32(kService, service);
    char* text = nullptr;
    if (sql != nullptr) {
        text = static_cast<char*>(dlmSystem_zelMalloc(sql->size() + 1));
        if (text != nullptr) {
            std::memcpy(text, sql->c_str(), sql->size() + 1);
            r.setU32(kLength, static_cast<uint32_t>(sql->size()));
        }
        r.setBlock(text);
        r.setI32(kOwned, 0);
    }
    process_(r.bytes());
    capture_.drain(out_);
    const int32_t status = r.i32(kStatus);
    if (status != kStatusOk && status != kStatusNoMoreRows && status != kStatusNoRow) failed_ = true;
    if (service == DS_Terminate) terminated_ = true;
    print(r, status);
    // The host frees a reply block; the module takes the text block only
    // when a cursor opened.
    if (r.i32(kOwned) == 1 && r.block() != nullptr) vennadokTest_freeHostBlock(r.block());
    const bool taken = service == DS_OpenCursor && status == kStatusOk;
    if (text != nullptr && !taken && vennadokTest_isLiveBlock(text)) vennadokTest_freeHostBlock(text);
    vennadokTest_clearCalls();
    return status;
}

int32_t ProbeSession::subCode(std::vector<uint8_t>& block, const std::function<void(Record, int32_t)>& print) {
    std::array<uint8_t, kRecordSize> bytes{};
    Record rec(bytes.data());
    rec.setBlock(block.data());
    rec.setU32(kLength, static_cast<uint32_t>(block.size()));
    return request(rec, DS_AdditionalRequest, nullptr, print);
}

namespace {

void describeLines(ProbeOutput& out, Record r) {
    const ReplyBlock b = replyBlock(r);
    if (b.data == nullptr || b.size < kRbData) return;
    const size_t columns = getU16(b.data + kRbColumns);
    size_t at = kRbData;
    out.line(tagged("columns", [&] {
        std::vector<std::string> names = blockTexts(b, at, columns);
        for (std::string& n : names) n = escapeText(n);
        return names;
    }()));
    if (at % 2 != 0) ++at;
    out.line(tagged("types", blockWords(b, at, columns)));
    out.line(tagged("widths", blockWords(b, at, columns)));
}

}  // namespace

int32_t ProbeSession::openCursor(const std::string& text, int32_t& cursor) {
    std::array<uint8_t, kRecordSize> bytes{};
    return request(Record(bytes.data()), DS_OpenCursor, &text, [&](Record r, int32_t status) {
        cursor = r.i32(kCursor);
        if (status == kStatusOk) {
            out_.line({"cursor", std::to_string(cursor)});
            describeLines(out_, r);
        }
        finalLine(r);
    });
}

int32_t ProbeSession::fetch(int32_t cursor) {
    std::array<uint8_t, kRecordSize> bytes{};
    Record rec(bytes.data());
    rec.setI32(kCursor, cursor);
    return request(rec, DS_FetchRow, nullptr, [&](Record r, int32_t status) {
        const ReplyBlock b = replyBlock(r);
        if (status != kStatusOk || b.data == nullptr || b.size < kRbData) {
            finalLine(r);
            return;
        }
        size_t at = kRbData;
        if (lengths_) out_.line({"length", std::to_string(r.u32(kLength))});
        out_.row(blockTexts(b, at, getU16(b.data + kRbColumns)));
    });
}

void ProbeSession::statement(const std::string& text) {
    if (!startsWithSelect(text)) {
        std::array<uint8_t, kRecordSize> bytes{};
        request(Record(bytes.data()), DS_ProcessStatement, &text, [&](Record r, int32_t) { finalLine(r); });
        return;
    }
    int32_t cursor = 0;
    if (openCursor(text, cursor) != kStatusOk) return;
    while (fetch(cursor) == kStatusOk) {
    }
    std::array<uint8_t, kRecordSize> closing{};
    Record c(closing.data());
    c.setI32(kNumber, cursor);
    request(c, DS_CloseCursor, nullptr, [&](Record r, int32_t) { finalLine(r); });
}

bool ProbeSession::directive(const DirectiveWords& d, std::string& error) {
    bool handled = true;
    if (additional(d, handled, error)) return handled;
    std::array<uint8_t, kRecordSize> bytes{};
    Record rec(bytes.data());
    auto plain = [&](Record r, int32_t) { finalLine(r); };
    auto words = [&](size_t n) {
        if (d.words.size() == n) return true;
        error = d.name + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
        return false;
    };
    auto textArg = [&](size_t i, TextField f) {
        if (d.words[i].size() + 1 > f.size) {
            error = d.name + ": " + d.words[i] + " is too long";
            return false;
        }
        rec.setText(f.at, f.size, d.words[i].c_str());
        return true;
    };
    auto numberArg = [&](size_t i, size_t at) {
        int32_t n = 0;
        if (!parseInt32(d.words[i], n)) {
            error = d.name + ": " + d.words[i] + " is not a number";
            return false;
        }
        rec.setI32(at, n);
        return true;
    };
    const TextField wholeName{kName, kRecordSize - kName};
    const std::string& name = d.name;
    if (name == ".open" || name == ".lock") {
        if (!words(1) || !textArg(0, wholeName)) return false;
        request(rec, name == ".open" ? DS_OpenDatabase : DS_LockTable, nullptr, plain);
    } else if (name == ".close" || name == ".terminate" || name == ".commit") {
        if (!words(0)) return false;
        const int32_t service = name == ".close" ? DS_CloseDatabase : name == ".commit" ? DS_CommitTransaction
                                                                                         : DS_Terminate;
        request(rec, service, nullptr, plain);
    } else if (name == ".profile") {
        if (!words(0)) return false;
        request(rec, DS_DatabaseProfile, nullptr, [&](Record r, int32_t) {
            out_.line({"profile", hexBytes(r.bytes() + kProfile, kProfileSize)});
            finalLine(r);
        });
    } else if (name == ".debug" || name == ".closecursor") {
        if (!words(1) || !numberArg(0, kNumber)) return false;
        request(rec, name == ".debug" ? DS_DebugMode : DS_CloseCursor, nullptr, plain);
    } else if (name == ".error") {
        if (!words(0)) return false;
        request(rec, DS_GetErrorInformation, nullptr, [&](Record r, int32_t) {
            const char* text = r.text(kErrorText, kErrorTextSize);
            out_.line({"error", std::to_string(r.i32(kNumber)), escapeText(text != nullptr ? text : "")});
            finalLine(r);
        });
    } else if (name == ".tables") {
        if (!words(0)) return false;
        request(rec, DS_DescribeDatabase, nullptr, [&](Record r, int32_t status) {
            const ReplyBlock b = replyBlock(r);
            if (status == kStatusOk && b.data != nullptr) {
                out_.line({"tables", std::to_string(b.size), hexBytes(b.data, b.size)});
            }
            finalLine(r);
        });
    } else if (name == ".describe") {
        if (!words(1) || !textArg(0, {kTableName, kTableNameSize})) return false;
        request(rec, DS_DescribeTable, nullptr, [&](Record r, int32_t status) {
            if (status == kStatusOk) describeLines(out_, r);
            finalLine(r);
        });
    } else if (name == ".column" || name == ".copy") {
        if (!words(2) || !textArg(0, {kName, kNameSize}) || !textArg(1, {kColumnName, kColumnNameSize})) return false;
        if (name == ".copy") {
            request(rec, DS_CopyTable, nullptr, plain);
        } else {
            request(rec, DS_DescribeColumn, nullptr, [&](Record r, int32_t status) {
                if (status == kStatusOk) {
                    out_.line({"column", std::to_string(r.u16(kColumnType)), std::to_string(r.u16(kColumnWidth)),
                               std::to_string(r.u16(kColumnDecimals)), std::to_string(r.u16(kColumnHighByte)),
                               std::to_string(r.u16(kColumnNulls))});
                }
                finalLine(r);
            });
        }
    } else if (name == ".service") {
        int32_t code = 0;
        if (!words(1)) return false;
        if (!parseInt32(d.words[0], code)) {
            error = ".service: " + d.words[0] + " is not a number";
            return false;
        }
        request(rec, code, nullptr, plain);
    } else if (name == ".exec" || name == ".cursor") {
        if (d.rest.empty()) {
            error = name + " takes a statement text";
            return false;
        }
        if (name == ".cursor") {
            int32_t cursor = 0;
            openCursor(d.rest[0], cursor);
        } else {
            request(rec, DS_ProcessStatement, &d.rest[0], plain);
        }
    } else if (name == ".fetch") {
        int32_t cursor = 0;
        if (!words(1)) return false;
        if (!parseInt32(d.words[0], cursor)) {
            error = ".fetch: " + d.words[0] + " is not a number";
            return false;
        }
        fetch(cursor);
    } else if (name == ".blocks") {
        if (!words(0)) return false;
        out_.line({"blocks", std::to_string(vennadokTest_liveBlocks())});
    } else {
        error = "unknown directive " + name;
        return false;
    }
    return true;
}

bool ProbeSession::run(const ScriptItem& item, std::string& error) {
    if (item.kind == ScriptItem::Statement) {
        statement(item.text);
        return true;
    }
    return directive(splitDirective(item.text), error);
}

void ProbeSession::finish() {
    if (terminated_) return;
    std::array<uint8_t, kRecordSize> bytes{};
    request(Record(bytes.data()), DS_Terminate, nullptr, [](Record, int32_t) {});
}

}  // namespace dbprobe
