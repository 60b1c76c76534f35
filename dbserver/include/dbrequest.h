/* dbrequest.h - the database server's request record and the records it
 * exchanges with the host, as byte offsets.
 *
 * The host hands the module one request record at a time and reads the
 * answer from the same record.  The host was a 32-bit program; on this
 * platform every pointer slot of the records is 8 bytes wide in place and
 * every later field moves up by 4 bytes per widened slot, with no padding.
 * Every field is read and written through the little-endian helpers below,
 * never through a struct laid over the bytes. */
#ifndef DBREQUEST_H
#define DBREQUEST_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "xbase/bytes.h"

namespace dbreq {

/* ---- Byte helpers (the kit's little-endian words, and pointer slots) ---- */

inline int32_t getI32(const uint8_t* p) { return static_cast<int32_t>(xbase::getLe32(p)); }
inline uint32_t getU32(const uint8_t* p) { return xbase::getLe32(p); }
inline void putI32(uint8_t* p, int32_t v) { xbase::putLe32(p, static_cast<uint32_t>(v)); }
inline uint16_t getU16(const uint8_t* p) { return xbase::getLe16(p); }
inline void putU16(uint8_t* p, uint16_t v) { xbase::putLe16(p, v); }
/* A pointer slot: the address as a little-endian 64-bit word. */
inline void* getPtr(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(v));
}
inline void putPtr(uint8_t* p, const void* block) {
    const auto v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(block));
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr size_t kPointerSlot = 8;
static_assert(sizeof(void*) == kPointerSlot, "pointer slots are 8 bytes on this platform");

/* ---- The request record (DbRequest) --------------------------------------- */

constexpr size_t kStatus = 0;      /* int32 out: status word */
constexpr size_t kService = 4;     /* int32 in: service code 1-22 */
constexpr size_t kLength = 8;      /* uint32 in: length; out: reply length */
constexpr size_t kOwned = 12;      /* int32: 1 when the block at kBlock belongs to the reply */
constexpr size_t kCapacity = 16;   /* int32 out: capacity of the block at kBlock */
constexpr size_t kUnused = 20;     /* int32 */
constexpr size_t kNumber = 24;     /* int32 in: number, cursor number of DS_CloseCursor;
                                      out: number, reply data length */
constexpr size_t kName = 24;       /* text in: database or table name */
constexpr size_t kBlock = 28;      /* pointer: SQL text, data block, reply block */
constexpr size_t kCursor = kBlock + kPointerSlot;  /* int32: cursor number */
constexpr size_t kTableName = kCursor;             /* text: DS_DescribeTable's table name */
constexpr size_t kColumnName = 60;                 /* text: column name, new table name */
constexpr size_t kRecordSize = 776;

/* Inline texts and the bytes each may take (its NUL included). */
constexpr size_t kNameSize = kColumnName - kName;           /* 24-59: services 7 and 18 */
constexpr size_t kTableNameSize = 32;                       /* 36-67: service 6 */
constexpr size_t kColumnNameSize = 32;                      /* 60-91 */
constexpr size_t kErrorText = kBlock;                       /* inline error text 28-539 */
constexpr size_t kErrorTextSize = 512;
constexpr size_t kErrorArea = kNumber;                      /* cleared by an error: 24-539 */
constexpr size_t kErrorAreaSize = 516;

/* DS_DescribeColumn's answer (int16 words). */
constexpr size_t kColumnType = kColumnName + kColumnNameSize;  /* 92 */
constexpr size_t kColumnWidth = kColumnType + 2;               /* 94 */
constexpr size_t kColumnDecimals = kColumnType + 4;            /* 96 */
constexpr size_t kColumnHighByte = kColumnType + 6;            /* 98 */
constexpr size_t kColumnNulls = kColumnType + 8;               /* 100 */

/* The profile reply: kProfileSize bytes from kNumber. */
constexpr size_t kProfile = kNumber;
constexpr size_t kProfileSize = 752;

/* Reply lengths. */
constexpr uint32_t kReplyProfile = 752;
constexpr uint32_t kReplyError = 516;
constexpr uint32_t kReplyDescribeTable = 44;
constexpr uint32_t kReplyDescribeColumn = 78;
constexpr uint32_t kReplyOpenCursor = 16;
constexpr uint32_t kReplyFetchRow = 20;
constexpr uint32_t kReplyErrorInfoExtra = 5; /* DS_GetErrorInformation: text length + 5 */

static_assert(kBlock == 28 && kCursor == 36 && kTableName == 36, "request record layout");
static_assert(kName + kNameSize == 60 && kTableName + kTableNameSize == 68, "request record layout");
static_assert(kColumnName + kColumnNameSize == 92, "request record layout");
static_assert(kColumnType == 92 && kColumnWidth == 94 && kColumnDecimals == 96 && kColumnHighByte == 98 &&
                  kColumnNulls == 100,
              "request record layout");
static_assert(kErrorText + kErrorTextSize == kErrorArea + kErrorAreaSize && kErrorArea + kErrorAreaSize == 540,
              "request record layout");
static_assert(kProfile + kProfileSize == kRecordSize, "the profile fills the record");

/* ---- Service codes ----------------------------------------------------------- */

enum Service : int32_t {
    DS_DatabaseProfile = 1,
    DS_OpenDatabase = 2,
    DS_CloseDatabase = 3,
    DS_Terminate = 4,
    DS_DescribeDatabase = 5,
    DS_DescribeTable = 6,
    DS_DescribeColumn = 7,
    DS_CommitTransaction = 8,
    DS_RollbackTransaction = 9,
    DS_ProcessStatement = 10,
    DS_OpenCursor = 11,
    DS_FetchRow = 12,
    DS_CloseCursor = 13,
    DS_ProcessForm = 14,
    DS_GetErrorInformation = 15,
    DS_AdditionalRequest = 16,
    DS_DebugMode = 17,
    DS_CopyTable = 18,
    DS_LockTable = 19,
    DS_SetAE = 20,
    DS_CreateDABuffer = 21,
    DS_SetKvforms = 22,
};
constexpr int32_t kServiceCount = 22;

/* ---- Status words ---------------------------------------------------------- */

constexpr int32_t kStatusOk = 0;
constexpr int32_t kStatusNoMoreRows = 1;
constexpr int32_t kStatusError = -100;     /* error with number and text */
constexpr int32_t kStatusFailed = 0x8000;  /* failure without text */
constexpr int32_t kStatusNoMemory = 4000;
constexpr int32_t kStatusNoCursor = 4064;
constexpr int32_t kStatusNoRow = 4081;     /* the statement ran and touched no row */

/* ---- The call-back record (DlmCallbackRecord) ---------------------------------
 * Passed to dlmSystem_callZelFunction, zeroed before use. */
constexpr size_t kCbStatus = 0;
constexpr size_t kCbCode = 4;
constexpr size_t kCbLength = 8;
constexpr size_t kCbData = 12;
constexpr size_t kCbRecordSize = 588;
/* code 1, message: int32 level then the text */
constexpr int32_t kCbMessage = 1;
constexpr size_t kCbLevel = kCbData;
constexpr size_t kCbText = kCbData + 4;
constexpr size_t kCbTextSize = 512; /* at most 511 characters and the NUL */
constexpr int32_t kCbMessageLength = 516;
constexpr int32_t kCbMessageLevel = 4;
/* code 2, configuration variable: name, then the value the host writes */
constexpr int32_t kCbConfig = 2;
constexpr size_t kCbVarName = kCbData;
constexpr size_t kCbVarNameSize = 64;
constexpr size_t kCbVarValue = kCbVarName + kCbVarNameSize; /* 76 */
constexpr size_t kCbVarValueSize = 512;
constexpr int32_t kCbConfigLength = 576;
/* code 3, database name: the name in, the host's answer out */
constexpr int32_t kCbDatabase = 3;
constexpr size_t kCbDbName = kCbData;
constexpr size_t kCbDbNameSize = 128;
constexpr int32_t kCbDatabaseLength = 128;
static_assert(kCbText + kCbTextSize <= kCbRecordSize && kCbVarValue == 76 &&
                  kCbVarValue + kCbVarValueSize == kCbRecordSize,
              "call-back record layout");

/* ---- The profile (DbProfile), offsets from the start of the reply ----------- */
constexpr size_t kPfName = 0;          /* char[32] "Xbase" */
constexpr size_t kPfLoader = 32;       /* char[32] loader name */
constexpr size_t kPfEmpty = 64;        /* char[36] */
constexpr size_t kPfFlags = 100;       /* 4 x int32 */
constexpr size_t kPfTypes = 116;       /* 16 x {int32 supported; char name[32]} */
constexpr size_t kPfTypeEntry = 36;
constexpr int kPfTypeCount = 16;
constexpr size_t kPfZeros = 692;       /* 7 x int32 */
constexpr size_t kPfWord720 = 720;
constexpr size_t kPfWord724 = 724;
constexpr size_t kPfFormat = 728;      /* char[12] ".fmt" */
constexpr size_t kPfShort740 = 740;
constexpr size_t kPfShort742 = 742;
constexpr size_t kPfWord744 = 744;
constexpr size_t kPfWord748 = 748;
static_assert(kPfTypes + kPfTypeCount * kPfTypeEntry == kPfZeros && kPfZeros + 7 * 4 == kPfWord720 &&
                  kPfWord748 + 4 == kProfileSize,
              "profile layout");

/* ---- The row block (RowBlock), host-heap reply of descriptions and rows --- */
constexpr size_t kRbColumns = 0;   /* int16 column count */
constexpr size_t kRbKind = 2;      /* int16: 0 description, 1 row */
constexpr size_t kRbItems = 4;     /* int16: items written */
constexpr size_t kRbData = 6;
constexpr uint32_t kRbStep = 2048; /* first size and growth step */
constexpr int16_t kRbDescription = 0;
constexpr int16_t kRbRow = 1;
/* Type words of a description. */
constexpr uint16_t kRbText = 1;
constexpr uint16_t kRbDecimal = 2;
constexpr uint16_t kRbDate = 3;
constexpr uint16_t kRbInteger = 4;
constexpr uint16_t kRbAcceptsNull = 0x8000;

/* ---- DS_AdditionalRequest's block (at kBlock), by sub-code --------------------
 * Offsets from the start of the block; the int32 sub-code is at 0.  Pointer
 * slots are 8 bytes as in the request record. */
constexpr size_t kAdSubCode = 0;
/* 1: the largest link number of a table */
constexpr size_t kAdMaxLink = 4;        /* int32 out */
constexpr size_t kAdMaxTable = 8;       /* text in place, 8-39 */
constexpr size_t kAdMaxTableSize = 32;
/* 2: a row copied into a table of its own */
constexpr size_t kAdCopyLinkOut = 4;    /* pointer to the int32 receiving the link */
constexpr size_t kAdCopyKeyValue = 12;  /* pointer to text */
constexpr size_t kAdCopyKeyColumn = 20; /* pointer to text */
constexpr size_t kAdCopySource = 28;    /* pointer to text */
constexpr size_t kAdCopyDest = 36;      /* pointer to text */
constexpr size_t kAdCopyQuery = 44;     /* pointer to text or null */
constexpr size_t kAdCopyClear = 52;     /* int32 */
/* 3: a row appended by its link number */
constexpr size_t kAdAppendLink = 4;     /* int32 */
constexpr size_t kAdAppendSource = 8;   /* pointer to text */
constexpr size_t kAdAppendDest = 16;    /* pointer to text */
/* 4: the first row of a query at once */
constexpr size_t kAdFirstTotal = 4;     /* int32 out */
constexpr size_t kAdFirstCount = 8;     /* int32 out */
constexpr size_t kAdFirstArray = 12;    /* int32 */
constexpr size_t kAdFirstArrayOut = 16; /* pointer to the pointer receiving a text array */
constexpr size_t kAdFirstBuffer = 24;   /* pointer to the value buffer */
constexpr size_t kAdFirstQuery = 36;    /* pointer to text */
/* 5: a query started */
constexpr size_t kAdStartQuery = 4;     /* pointer to text */
constexpr size_t kAdStartDescribe = 12; /* int32 */
/* 6: the next row */
constexpr size_t kAdNextRow = 4;        /* pointer to the caller's QueryRow */
/* The block's bytes each sub-code reads or writes. */
constexpr size_t kAdBlockSize[8] = {4, 40, 56, 24, 44, 16, 12, 4};

/* QueryRow, filled by sub-code 6: int16 column count, then pointers to the
 * name texts, the value texts and five int16 arrays (types, widths,
 * decimals, widths again, accepts-null marks). */
constexpr size_t kQrColumns = 0;
constexpr size_t kQrNames = 4;
constexpr size_t kQrValues = 12;
constexpr size_t kQrTypes = 20;
constexpr size_t kQrWidths = 28;
constexpr size_t kQrDecimals = 36;
constexpr size_t kQrWidths2 = 44;
constexpr size_t kQrNulls = 52;
constexpr size_t kQueryRowSize = 60;
static_assert(kAdCopyClear == 4 + 6 * kPointerSlot && kAdFirstQuery == 32 + 4 && kQrNulls + kPointerSlot == 60,
              "additional request layout");

/* ---- Reading and writing one record ------------------------------------------ */

/* A view of a record of kRecordSize bytes. */
class Record {
public:
    explicit Record(uint8_t* bytes) : b_(bytes) {}
    uint8_t* bytes() const { return b_; }
    int32_t i32(size_t at) const { return getI32(b_ + at); }
    void setI32(size_t at, int32_t v) const { putI32(b_ + at, v); }
    uint32_t u32(size_t at) const { return getU32(b_ + at); }
    void setU32(size_t at, uint32_t v) const { putI32(b_ + at, static_cast<int32_t>(v)); }
    uint16_t u16(size_t at) const { return getU16(b_ + at); }
    void setU16(size_t at, uint16_t v) const { putU16(b_ + at, v); }
    void* block() const { return getPtr(b_ + kBlock); }
    void setBlock(const void* p) const { putPtr(b_ + kBlock, p); }
    /* The inline text of size bytes at at, when its NUL lies inside them. */
    const char* text(size_t at, size_t size) const {
        const char* t = reinterpret_cast<const char*>(b_ + at);
        return std::memchr(t, '\0', size) != nullptr ? t : nullptr;
    }
    /* Writes text at at, cut to size - 1 bytes, with its NUL. */
    void setText(size_t at, size_t size, const char* text) const {
        const size_t n = strnlen(text, size - 1);
        std::memcpy(b_ + at, text, n);
        b_[at + n] = '\0';
    }

private:
    uint8_t* b_;
};

}  // namespace dbreq

/* ---- The module's exports ------------------------------------------------------
 * initialize (vennadok.h's DlmInitializeFunc): sets the module up, 0 always.
 * extmain_initializeDLM: keeps the two call-back handles; 0.
 * extmain_processRequest: answers one request record of kRecordSize bytes
 * in place; 0. */
extern "C" {
typedef int (*ExtmainInitializeDlmFunc)(intptr_t word1, intptr_t word2);
typedef int (*ExtmainProcessRequestFunc)(void* record);
}

#endif
