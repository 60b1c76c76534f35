// DS_AdditionalRequest's sub-codes: the fields of each block read and
// written, the link-key and simple-query work called, and each sub-code's
// answer: 1 and 2 as every service answers (a failure is -100 with text),
// 3 to 7 with their answer as the status word itself.
#include "additional_work.h"

#include "link_keys.h"
#include "request_error.h"
#include "simple_query.h"

#include "vennadok.h"
#include "xbase/status.h"

#include <cstring>

namespace dbserver {

using namespace dbreq;

namespace {

// Offset 24 of the request and the reply length of each sub-code.
struct SubCodeReply {
    int32_t number;
    uint32_t length;
};
constexpr SubCodeReply kReplies[8] = {{0, 0}, {40, 8}, {32, 8}, {0, 0}, {36, 8}, {16, 8}, {8, 8}, {0, 0}};

// The text a pointer slot of the block addresses; false for none.
bool textAt(const uint8_t* block, size_t at, std::string& out) {
    const char* t = static_cast<const char*>(getPtr(block + at));
    if (t == nullptr) return false;
    out = t;
    return true;
}

int32_t maxLink(DbModule& m, uint8_t* block) {
    const char* name = reinterpret_cast<const char*>(block + kAdMaxTable);
    if (std::memchr(name, '\0', kAdMaxTableSize) == nullptr) return kErrSyntax;
    int32_t largest = 0;
    const int32_t rc = linkKeys_largest(m, name, largest);
    if (rc == 0) putI32(block + kAdMaxLink, largest);
    return rc;
}

int32_t copyRow(DbModule& m, uint8_t* block) {
    RowCopy c;
    std::string query;
    auto* linkOut = static_cast<uint8_t*>(getPtr(block + kAdCopyLinkOut));
    if (!textAt(block, kAdCopyKeyValue, c.keyValue) || !textAt(block, kAdCopyKeyColumn, c.keyColumn) ||
        !textAt(block, kAdCopySource, c.source) || !textAt(block, kAdCopyDest, c.destination)) {
        return kErrSyntax;
    }
    if (textAt(block, kAdCopyQuery, query)) c.query = query;
    c.clear = getI32(block + kAdCopyClear) != 0;
    int32_t link = 0;
    const int32_t rc = linkKeys_copyRow(m, c, link);
    if (rc == 1 && m.tables != nullptr) m.tables->kit->fail(xbase::kErrRecord, "no row of " + c.source + " found");
    if (rc != 0) return isErrorNumber(rc) ? rc : kFailed;
    if (linkOut != nullptr) putI32(linkOut, link);
    return 0;
}

int32_t appendByLink(DbModule& m, uint8_t* block) {
    RowCopy c;
    if (!textAt(block, kAdAppendSource, c.source) || !textAt(block, kAdAppendDest, c.destination)) {
        return kStatusFailed;
    }
    c.keyColumn = "KVLINK";
    c.keyValue = std::to_string(getI32(block + kAdAppendLink));
    c.replace = false;
    int32_t link = 0;
    return linkKeys_copyRow(m, c, link);
}

int32_t firstRow(DbModule& m, uint8_t* block) {
    std::string text;
    if (!textAt(block, kAdFirstQuery, text)) return kStatusFailed;
    if (m.query != nullptr) return kStatusFailed;
    int32_t rc = simpleQuery_start(m, text, false);
    if (rc != 0) {
        simpleQuery_end(m);
        return rc;
    }
    const SimpleQueryState& q = *m.query;
    const size_t count = q.values.size();
    size_t total = 0;
    for (const std::string& v : q.values) total += v.size() + 1;
    if (getI32(block + kAdFirstArray) != 0) {
        // One host block: the pointers, then the texts they address.
        auto* out = static_cast<uint8_t**>(getPtr(block + kAdFirstArrayOut));
        auto* array = static_cast<uint8_t*>(dlmSystem_zelMalloc(count * kPointerSlot + total));
        if (out == nullptr || array == nullptr) {
            if (array != nullptr) dlmSystem_zelFree(array);
            rc = kStatusFailed;
        } else {
            size_t at = count * kPointerSlot;
            for (size_t i = 0; i < count; ++i) {
                putPtr(array + i * kPointerSlot, array + at);
                std::memcpy(array + at, q.values[i].c_str(), q.values[i].size() + 1);
                at += q.values[i].size() + 1;
            }
            putPtr(reinterpret_cast<uint8_t*>(out), array);
        }
    } else {
        // The values one after another; the buffer holds at least the sum of
        // the row's field widths and a NUL for each.
        auto* buffer = static_cast<char*>(getPtr(block + kAdFirstBuffer));
        if (buffer == nullptr) {
            rc = kStatusFailed;
        } else {
            size_t at = 0;
            for (const std::string& v : q.values) {
                std::memcpy(buffer + at, v.c_str(), v.size() + 1);
                at += v.size() + 1;
            }
            putI32(block + kAdFirstTotal, static_cast<int32_t>(total));
        }
    }
    if (rc == 0) putI32(block + kAdFirstCount, static_cast<int32_t>(count));
    simpleQuery_end(m);
    return rc;
}

int32_t startQuery(DbModule& m, uint8_t* block) {
    std::string text;
    if (!textAt(block, kAdStartQuery, text)) return kStatusFailed;
    return simpleQuery_start(m, text, getI32(block + kAdStartDescribe) != 0);
}

int32_t nextRow(DbModule& m, uint8_t* block) {
    auto* row = static_cast<uint8_t*>(getPtr(block + kAdNextRow));
    if (row == nullptr || m.query == nullptr) return kStatusFailed;
    const bool first = m.query->firstRow;
    const int32_t rc = simpleQuery_next(m);
    if (rc != 0 || !first) return rc;
    // The prepared row: names and descriptions only when described.
    const SimpleQueryState& q = *m.query;
    putU16(row + kQrColumns, static_cast<uint16_t>(q.values.size()));
    putPtr(row + kQrNames, q.describe ? q.namePointers.data() : nullptr);
    putPtr(row + kQrValues, q.valuePointers.data());
    const size_t arrays[5] = {kQrTypes, kQrWidths, kQrDecimals, kQrWidths2, kQrNulls};
    for (int k = 0; k < 5; ++k) putPtr(row + arrays[k], q.describe ? q.shorts[k].data() : nullptr);
    return 0;
}

}  // namespace

int32_t additionalWork_request(DbModule& m, Record r, uint8_t* block) {
    const int32_t subCode = getI32(block + kAdSubCode);
    if (subCode < 1 || subCode > 7) return kStatusFailed;
    int32_t rc = kStatusFailed;
    switch (subCode) {
        case 1: rc = maxLink(m, block); break;
        case 2: rc = copyRow(m, block); break;
        case 3: rc = appendByLink(m, block); break;
        case 4: rc = firstRow(m, block); break;
        case 5: rc = startQuery(m, block); break;
        case 6: rc = nextRow(m, block); break;
        case 7: simpleQuery_end(m); rc = 0; break;
    }
    if (subCode <= 2 && rc != 0) return rc;
    r.setI32(kNumber, kReplies[subCode].number);
    r.setU32(kLength, kReplies[subCode].length);
    if (subCode <= 2) return 0;
    // Sub-codes 3 to 7 write their answer as the status word, without text
    // (0, 1, 0x8000 or the error number itself): this overrides the rule
    // that every failure of a service answers -100 with its text.
    if (rc == kFailed) rc = kStatusFailed;
    r.setI32(kStatus, rc);
    return kAnswered;
}

}  // namespace dbserver
