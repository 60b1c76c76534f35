// Multi-byte text: the character configuration ('rtCf' in the host's
// "vennadok.rsc", chosen by KV_RTCONFIG), character length and validity,
// character-aware text routines, character codes, JIS X 0208 <-> Shift-JIS,
// and the librarian's switchable table of text routines.
//
// Without a configuration every routine treats text as single-byte.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t MBCHAR_CONFIG_TYPE = 0x72744366;  // 'rtCf'
constexpr int MBCHAR_CLASSES = 10;
constexpr int MBCHAR_COMPARE_LIMIT = 256;  // bytes compareNoCase copies of each text
constexpr int MBCHAR_WIDE_LIMIT = 254;

// Loads the configuration: 0 when one was loaded, 1 when none could be
// (also for a block whose counts do not fit). *enabled (may be null) is 1
// when a character may have more than one byte.
int mbChar_initialize(int* enabled);
// The configuration resource copied into *block (std::malloc; the caller
// frees it): its size, 0 when none was found, -1 when no file could be
// opened.
int32_t mbChar_loadConfig(void** block);
// Takes the configuration from an 'rtCf' block of size bytes: 0, or 1 (and
// no configuration) when its counts do not fit.
int mbChar_setConfig(const void* block, size_t size);
void mbChar_freeConfig();

// 1 when byte lies in a range of that position (0 = lead byte).
int mbChar_isValidByte(uint8_t byte, int position);
// Leading bytes valid for positions 0, 1, ... in turn (at least 1; 0 for the
// empty text).
int mbChar_charLength(const char* text);
// 0 when a lead byte is followed by a byte invalid for its position.
int mbChar_isValidChar(const char* text);
// -1 for an invalid character, else the smaller of limit and the length.
int mbChar_charLengthLimited(const char* text, int limit);
const char* mbChar_advance(const char* text, int n);
int mbChar_strlen(const char* text);
// Single-byte letters in place; multi-byte characters stay as they are.
void mbChar_lower(char* text);
void mbChar_upper(char* text);

// Character codes: below 256 one byte, otherwise two bytes, high first. The
// searches find characters only at character boundaries.
const char* mbChar_strchr(const char* text, uint32_t code);
const char* mbChar_strrchr(const char* text, uint32_t code);
size_t mbChar_strcspn(const char* text, const char* set);
size_t mbChar_strspn(const char* text, const char* set);
const char* mbChar_strpbrk(const char* text, const char* set);
// Keeps its position between calls like the standard routine.
char* mbChar_strtok(char* text, const char* delimiters);
// Copies at most MBCHAR_COMPARE_LIMIT bytes of each, raises single-byte
// letters, compares byte by byte: -1, 0, 1.
int mbChar_compareNoCase(const char* a, const char* b);

// The character's bytes combined, the first most significant; returns its
// length, -1 when invalid.
int mbChar_charCode(uint32_t* code, const char* text, int limit);
// The bytes of a code, most significant first, and a NUL (text holds 5
// bytes); their count, -1 when they are not one valid character (code 0:
// the empty text, 0).
int mbChar_codeToBytes(char* text, uint32_t code);
// At most n codes of the text; the number written.
int mbChar_toCodes(uint32_t* codes, const char* text, int n);
// The 0-terminated codes as text of at most byteLimit bytes with its NUL;
// the bytes written without the NUL, -1 for an invalid code.
int mbChar_fromCodes(char* text, const uint32_t* codes, int byteLimit);
// byteCount bytes of text as 16-bit codes (two-byte characters from
// Shift-JIS to JIS when the configuration says so), ended with 0 when there is
// room; the number of codes.
int mbChar_toWide(uint16_t* codes, int codeLimit, const char* text, int byteCount);
// Cuts a code string to MBCHAR_WIDE_LIMIT codes and its terminator.
void mbChar_limitWide(uint16_t* codes);

// JIS X 0208 <-> Shift-JIS byte pairs, in place.
void mbChar_jisToSjis(uint8_t* first, uint8_t* second);
void mbChar_sjisToJis(uint8_t* first, uint8_t* second);
// EUC-JP <-> Shift-JIS while the EUC mode is on; it is off, so both copy
// at most size - 1 bytes and a NUL. The bytes copied.
int mbChar_eucToSjis(char* result, const char* text, size_t size);
int mbChar_sjisToEuc(char* result, const char* text, size_t size);

// For a lead byte: reads the next byte from standard input and stores both
// as a text in result (3 bytes; a blank for a 0 byte); returns 2. 0 for a
// byte that is not a lead byte.
int mbChar_readTrailByte(char* result, uint8_t lead);

// Character classes built from the configuration (the standard tests
// without one).
int mbChar_isAlnum(int c);
int mbChar_isAlpha(int c);
int mbChar_isCntrl(int c);
int mbChar_isDigit(int c);
int mbChar_isGraph(int c);
int mbChar_isLower(int c);
int mbChar_isPrint(int c);
int mbChar_isPunct(int c);
int mbChar_isSpace(int c);
int mbChar_isUpper(int c);
int mbChar_isXdigit(int c);

// The librarian's table of 20 text routines: the multi-byte ones when flag
// is set, the standard ones otherwise (also before the first selection).
void mbChar_selectRoutines(int flag);
const char* mbRoutine_strchr(const char* text, int c);
int mbRoutine_compareNoCase(const char* a, const char* b);
size_t mbRoutine_strcspn(const char* text, const char* set);
void mbRoutine_lower(char* text);
const char* mbRoutine_strpbrk(const char* text, const char* set);
const char* mbRoutine_strrchr(const char* text, int c);
size_t mbRoutine_strspn(const char* text, const char* set);
char* mbRoutine_strtok(char* text, const char* delimiters);
void mbRoutine_upper(char* text);
int mbRoutine_isalnum(int c);
int mbRoutine_isalpha(int c);
int mbRoutine_iscntrl(int c);
int mbRoutine_isdigit(int c);
int mbRoutine_isgraph(int c);
int mbRoutine_islower(int c);
int mbRoutine_isprint(int c);
int mbRoutine_ispunct(int c);
int mbRoutine_isspace(int c);
int mbRoutine_isupper(int c);
int mbRoutine_isxdigit(int c);
