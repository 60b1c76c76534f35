// dbprobe's directives of DS_AdditionalRequest: link numbers (.maxlink),
// row copies (.copyrow, .appendlink) and simple queries (.first,
// .firstarray, .start, .next, .end, .query), each block built by its
// sub-code's offsets and each answer printed before its status line.
#include "dbprobe_session.h"

#include "vennadok_test.h"

#include <cstring>

namespace dbprobe {

using namespace dbreq;

namespace {

// Turns a parsed directive into a request block, sends it through subCode and prints what comes
// back from a callback. The blocks carry pointers to locals of the branch that builds them, so
// those locals must live until subCode returns. A query runs as .start, then .next until the
// status is no longer kStatusOk, then .end; .query does all three in one go. Between directives
// the session keeps queryRow_, which receives each row, and describeNext_, which says whether the
// next good row is preceded by its column description.
constexpr size_t kFirstBuffer = 64 * 1024;

// The sub-code is used as an index into kAdBlockSize; the callers here pass 1 to 7. The zero fill
// means that an offset a branch does not set reads as 0 or null.
std::vector<uint8_t> blockOf(int32_t subCode) {
    std::vector<uint8_t> b(kAdBlockSize[subCode], 0);
    putI32(b.data() + kAdSubCode, subCode);
    return b;
}

// The int16 words of an array the QueryRow points at.
std::vector<std::string> shortWords(const uint8_t* row, size_t at, size_t count) {
    std::vector<std::string> out;
    const auto* words = static_cast<const uint8_t*>(getPtr(row + at));
    // A null array gives no words, so its line holds the tag alone.
    for (size_t i = 0; words != nullptr && i < count; ++i) out.push_back(std::to_string(getU16(words + 2 * i)));
    return out;
}

std::vector<std::string> texts(const uint8_t* row, size_t at, size_t count) {
    std::vector<std::string> out;
    auto* const* list = static_cast<const char* const*>(getPtr(row + at));
    // A null entry becomes an empty text instead of being skipped, so the columns after it keep
    // their places.
    for (size_t i = 0; list != nullptr && i < count; ++i) out.push_back(list[i] != nullptr ? list[i] : "");
    return out;
}

std::vector<std::string> tagged(const char* tag, std::vector<std::string> fields) {
    fields.insert(fields.begin(), tag);
    return fields;
}

}  // namespace

// Fetches one row with sub-code 6 and returns the status, which .query uses to end its loop.
int32_t ProbeSession::nextRow() {
    std::vector<uint8_t> block = blockOf(6);
    putPtr(block.data() + kAdNextRow, queryRow_.data());
    const bool describe = describeNext_;
    return subCode(block, [&](Record r, int32_t status) {
        // Without a row only the status line is printed. describeNext_ stays set here, so the
        // description is not lost.
        if (status != kStatusOk) {
            finalLine(r);
            return;
        }
        const uint8_t* row = queryRow_.data();
        const size_t n = getU16(row + kQrColumns);
        // The description is printed once per described query, ahead of its first row: the names,
        // then five lines with one number per column.
        if (describe) {
            describeNext_ = false;
            std::vector<std::string> names = texts(row, kQrNames, n);
            for (std::string& t : names) t = escapeText(t);
            out_.line(tagged("columns", names));
            const std::pair<const char*, size_t> arrays[] = {{"types", kQrTypes},       {"widths", kQrWidths},
                                                             {"decimals", kQrDecimals}, {"widths2", kQrWidths2},
                                                             {"nulls", kQrNulls}};
            for (const auto& a : arrays) out_.line(tagged(a.first, shortWords(row, a.second, n)));
        }
        out_.row(texts(row, kQrValues, n));
    });
}

// The result says only whether the name is one of these directives. Wrong arguments also return
// true, with ok set to false and error filled, so a caller has to look at both.
bool ProbeSession::additional(const DirectiveWords& d, bool& ok, std::string& error) {
    const std::string& name = d.name;
    // For requests whose answer is the status line alone.
    auto plain = [&](Record r, int32_t) { finalLine(r); };
    // Sets ok and error itself, so a branch only has to return true when this gives false.
    auto needText = [&](size_t i) {
        if (d.rest.size() > i) return true;
        error = name + " takes a query text";
        ok = false;
        return false;
    };
    // "-d" or "-c" as the first word.
    const bool flag = !d.words.empty() && (d.words[0] == "-d" || d.words[0] == "-c");
    // Shifts the arguments past the flag: for ".start -d" and a query, the query text is d.rest[1]
    // instead of d.rest[0]. The flag sets the describe field of .start and .query and the clear
    // field of .copyrow.
    const size_t first = flag ? 1 : 0;
    if (name == ".maxlink") {
        // The added 1 is the closing NUL, which is copied into the block with the name and must
        // fit the field too.
        if (d.words.size() != 1 || d.words[0].size() + 1 > kAdMaxTableSize) {
            error = ".maxlink takes a table name";
            ok = false;
            return true;
        }
        std::vector<uint8_t> block = blockOf(1);
        std::memcpy(block.data() + kAdMaxTable, d.words[0].c_str(), d.words[0].size() + 1);
        // The block is read again after the request, because the link number comes back in it.
        subCode(block, [&](Record r, int32_t status) {
            if (status == kStatusOk) out_.line({"link", std::to_string(getI32(block.data() + kAdMaxLink))});
            finalLine(r);
        });
    } else if (name == ".first" || name == ".firstarray") {
        if (!needText(0)) return true;
        const bool array = name == ".firstarray";
        std::vector<uint8_t> block = blockOf(4);
        std::vector<char> buffer(kFirstBuffer, '\0');
        // The two forms return values differently: .firstarray gets a pointer to an array through
        // this slot, while .first gets its values packed one after another in buffer.
        uint8_t* arraySlot[1] = {nullptr};
        putI32(block.data() + kAdFirstArray, array ? 1 : 0);
        putPtr(block.data() + kAdFirstArrayOut, arraySlot);
        putPtr(block.data() + kAdFirstBuffer, buffer.data());
        putPtr(block.data() + kAdFirstQuery, d.rest[0].c_str());
        subCode(block, [&](Record r, int32_t status) {
            if (status == kStatusOk) {
                const int32_t count = getI32(block.data() + kAdFirstCount);
                std::vector<std::string> fields{array ? "firstarray" : "first"};
                if (!array) fields.push_back(std::to_string(getI32(block.data() + kAdFirstTotal)));
                fields.push_back(std::to_string(count));
                size_t at = 0;
                for (int32_t i = 0; i < count; ++i) {
                    // In the packed form each value starts after the NUL of the one before: "ab"
                    // and "c" lie at 0 and 3. The array form takes the i-th pointer instead,
                    // kPointerSlot bytes apart.
                    const char* v = array ? static_cast<const char*>(getPtr(arraySlot[0] + i * kPointerSlot))
                                          : buffer.data() + at;
                    fields.push_back(escapeText(v));
                    at += std::strlen(v) + 1;
                }
                out_.line(fields);
            }
            finalLine(r);
        });
        // Freed only now, since the callback inside subCode reads the values through this array.
        // This happens for a failed status too if the slot was filled.
        if (arraySlot[0] != nullptr) vennadokTest_freeHostBlock(arraySlot[0]);
    } else if (name == ".start" || name == ".query") {
        if (!needText(first)) return true;
        std::vector<uint8_t> block = blockOf(5);
        putPtr(block.data() + kAdStartQuery, d.rest[first].c_str());
        putI32(block.data() + kAdStartDescribe, flag ? 1 : 0);
        const int32_t status = subCode(block, plain);
        // A start that found no rows still counts as started. After any other status describeNext_
        // keeps its former value.
        if (status == kStatusOk || status == kStatusNoMoreRows) describeNext_ = flag;
        if (name == ".query") {
            if (status == kStatusOk || status == kStatusNoMoreRows) {
                // nextRow prints the row and its status line itself, so the loop needs no body;
                // the first status other than kStatusOk ends it.
                while (nextRow() == kStatusOk) {
                }
            }
            // The end request is sent even when the start failed.
            std::vector<uint8_t> end = blockOf(7);
            subCode(end, plain);
        }
    } else if (name == ".next" || name == ".end") {
        if (!d.words.empty()) {
            error = name + " takes no argument";
            ok = false;
            return true;
        }
        if (name == ".next") {
            nextRow();
        } else {
            std::vector<uint8_t> block = blockOf(7);
            subCode(block, plain);
        }
    } else if (name == ".copyrow") {
        if (d.words.size() < first + 4) {
            error = ".copyrow takes a key value, a key column, a source and a destination";
            ok = false;
            return true;
        }
        // Receives the new link number through the pointer in the block, and is printed only when
        // the status is kStatusOk.
        int32_t link = 0;
        std::vector<uint8_t> block = blockOf(2);
        putPtr(block.data() + kAdCopyLinkOut, &link);
        putPtr(block.data() + kAdCopyKeyValue, d.words[first].c_str());
        putPtr(block.data() + kAdCopyKeyColumn, d.words[first + 1].c_str());
        putPtr(block.data() + kAdCopySource, d.words[first + 2].c_str());
        putPtr(block.data() + kAdCopyDest, d.words[first + 3].c_str());
        // Whatever follows the four words is the optional query, passed as null when there is
        // none. With a flag in front it is d.rest[5].
        putPtr(block.data() + kAdCopyQuery, d.rest.size() > first + 4 ? d.rest[first + 4].c_str() : nullptr);
        putI32(block.data() + kAdCopyClear, flag ? 1 : 0);
        subCode(block, [&](Record r, int32_t status) {
            if (status == kStatusOk) out_.line({"link", std::to_string(link)});
            finalLine(r);
        });
    } else if (name == ".appendlink") {
        int32_t n = 0;
        char* end = nullptr;
        // The word count is tested first, so a missing word is never read; end then stays null and
        // the check below refuses the line.
        const long v = d.words.size() == 3 ? std::strtol(d.words[0].c_str(), &end, 10) : 0;
        // The number must take up the whole word and fit 32 bits: "12x" stops at the x and
        // 3000000000 is above INT32_MAX, so both are refused.
        if (d.words.size() != 3 || end == nullptr || *end != '\0' || v < INT32_MIN || v > INT32_MAX) {
            error = ".appendlink takes a link number, a source and a destination";
            ok = false;
            return true;
        }
        n = static_cast<int32_t>(v);
        std::vector<uint8_t> block = blockOf(3);
        putI32(block.data() + kAdAppendLink, n);
        putPtr(block.data() + kAdAppendSource, d.words[1].c_str());
        putPtr(block.data() + kAdAppendDest, d.words[2].c_str());
        subCode(block, plain);
    } else {
        // Not one of these directives; ok and error are left untouched for the caller.
        return false;
    }
    return true;
}

}  // namespace dbprobe
