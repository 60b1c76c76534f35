// Result codes of the xBase kit: every kit call answers one of these
// (0 success, small positive answers of navigation and locking, negative
// errors), and the kit instance keeps the last error number with its text.
#pragma once

namespace xbase {

// Positive answers.
inline constexpr int kOk = 0;
inline constexpr int kFound = 0;     // seek: the key is there
inline constexpr int kAfter = 2;     // seek: positioned on the next greater key
inline constexpr int kEof = 3;       // seek / navigation / query: past the end
inline constexpr int kBof = 4;       // navigation: before the beginning
inline constexpr int kSkip = 40;     // filter routine: leave this record out
inline constexpr int kKeep = 45;     // filter routine: this record belongs
inline constexpr int kLocked = 50;   // a lock is held by another open or process

// Errors (negative). The kit's last error number is one of these.
inline constexpr int kErrOpen = -60;        // file not found or not opened
inline constexpr int kErrCreate = -61;      // file could not be created
inline constexpr int kErrRead = -70;        // read failed or short
inline constexpr int kErrWrite = -71;       // write failed
inline constexpr int kErrFormat = -80;      // table header or descriptors malformed
inline constexpr int kErrMemo = -81;        // memo file or block malformed
inline constexpr int kErrIndex = -82;       // index file malformed or index failure
inline constexpr int kErrRecord = -90;      // record number out of range
inline constexpr int kErrField = -100;      // unknown field or bad field value
inline constexpr int kErrFieldList = -101;  // bad field list for create
inline constexpr int kErrExprSyntax = -200; // expression does not parse
inline constexpr int kErrExprType = -201;   // operand types do not fit
inline constexpr int kErrExprName = -202;   // unknown field, alias or function
inline constexpr int kErrExprEval = -203;   // evaluation failed
inline constexpr int kErrDate = -210;       // bad date text or picture
inline constexpr int kErrReadOnly = -220;   // table opened read-only
inline constexpr int kErrLock = -230;       // lock could not be set (not a conflict)
inline constexpr int kErrTag = -240;        // unknown tag or no tag selected
inline constexpr int kErrUnique = -241;     // a unique tag already holds the key
inline constexpr int kErrParam = -250;      // bad argument
inline constexpr int kErrMemory = -920;     // out of memory

}  // namespace xbase
