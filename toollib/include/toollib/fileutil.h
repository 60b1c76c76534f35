// File helpers shared by the console programs and the resource manager:
// positioned reads and writes that report through an error hook, length
// change and padding, copying, free space, extensions, temporary files, the
// splitting and building of file specifications
// (device:directory\name.extension;version, '\' and '/' both accepted), the
// search of a file along the current directory and ';'-separated directory
// lists held in variables, and the table of numbered streams.
#pragma once
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "toollib/errors.h"

// ---------------------------------------------------------------------------
// Error hook: receives the helpers' error texts. None unless installed (the
// errors are then only returned as codes).
// ---------------------------------------------------------------------------
using FileErrorHook = void (*)(const char* text);
// Installs hook (null removes it); returns the hook installed before.
FileErrorHook fileUtil_setErrorHook(FileErrorHook hook);
// Hands text to the hook when one is installed.
void fileUtil_reportError(const char* text);

// ---------------------------------------------------------------------------
// Positioned reads and writes, length, padding, copying, free space.
// ---------------------------------------------------------------------------
// Special offsets of fileUtil_readAt / fileUtil_writeAt.
constexpr int64_t FILEUTIL_AT_CURRENT = -2;
constexpr int64_t FILEUTIL_AT_END = -1;

// Reads count bytes at offset (FILEUTIL_AT_CURRENT, FILEUTIL_AT_END or an
// offset from the start). Seek failure: "Seek error on read."; short read:
// "Read failed, errno = %d." to the hook; both FILEERR_READ. Else 0.
int fileUtil_readAt(void* buffer, size_t count, FILE* stream, int64_t offset);
// Flushes, positions like the read, writes, flushes. Seek failure: "Seek
// error on write."; short write: "%d bytes requested, %d bytes written.\n" on
// standard error, then "Error %d on write error." to the hook; both
// FILEERR_WRITE. Else 0.
int fileUtil_writeAt(const void* buffer, size_t count, FILE* stream, int64_t offset);
// Flushes and sets the file's length; the position stays, or moves to the
// new end when it lay beyond it. The system call's result (0 or -1); -1 when
// the position cannot be read or length is negative.
int fileUtil_truncate(FILE* stream, int64_t length);
// Writes count zero bytes from offset, 256 at a time. Failures "pad_file
// :seek error on output file. Errno = %d." / "pad_file :write error on output
// file. Errno = %d." to the hook and FILEERR_WRITE; else 0.
int pad_file(FILE* stream, int64_t offset, int64_t count);
// Copies source to destination in blocks of 16384 bytes. TOOL_EMPTY when
// either cannot be opened; when both name the same file it is left as it is
// (0); ZELERR_INSFMEMORY (and "Insufficient memory" to the hook) when the
// block cannot be had; FILEERR_READ / FILEERR_WRITE on an I/O failure; 0.
int fileUtil_copyFile(const char* destination, const char* source);
// *result receives the free bytes of the drive: 0 is the current directory's
// file system; 1 to 26 (A to Z) and every other number give TOOL_EMPTY here,
// as does a system that cannot tell. 0 on success.
int fileUtil_freeDiskSpace(uint64_t* result, int drive);

// ---------------------------------------------------------------------------
// Extensions and temporary files.
// ---------------------------------------------------------------------------
// The last '.' that follows every '/', ':' and '\' of name, or its NUL.
const char* fileUtil_findExtension(const char* name);
char* fileUtil_findExtension(char* name);
// Copies name (or, when null, defaultName) to result (resultSize bytes). A
// given name that already has an extension is left as it is; otherwise
// extension (with its '.') replaces the text from the '.' or is appended.
// 0, or TOOL_EMPTY (result empty) when the text does not fit or no name.
int fileUtil_replaceExtension(char* result, size_t resultSize, const char* name, const char* defaultName,
                              const char* extension);
// A new temporary file (prefix "zel"), read-write, binary, deleted when
// closed, opened as a "w+b" stream; null on failure.
FILE* fileUtil_createTempFile();

// ---------------------------------------------------------------------------
// File specifications.
// ---------------------------------------------------------------------------
// Work buffers: a specification being split holds at most
// FILESPEC_SPLIT_SIZE - 1 characters, one being built FILESPEC_BUILD_SIZE - 1:
// the platform's path limit, as no stored format holds these names.
constexpr size_t FILESPEC_SPLIT_SIZE = PATH_MAX;
constexpr size_t FILESPEC_BUILD_SIZE = PATH_MAX;

// True when name cannot be opened for its length: PATH_MAX characters or
// more, or a component of more than NAME_MAX. The programs then say "File
// name too long" and name the file.
bool fileUtil_nameTooLong(const char* name);

struct FileSpecParts {
  char device[FILESPEC_SPLIT_SIZE];
  char directory[FILESPEC_SPLIT_SIZE];
  char name[FILESPEC_SPLIT_SIZE];
  char extension[FILESPEC_SPLIT_SIZE];
};

// Splits spec into the caller's buffers (any may be null; each must hold
// FILESPEC_SPLIT_SIZE bytes; a buffer is written only when its part is
// found). The directory keeps its final separator; a ';' suffix (version) is
// dropped. 0; TOOL_EMPTY for an empty or null spec, or one longer than
// FILESPEC_SPLIT_SIZE - 1 characters (nothing is written then).
int fileUtil_parseSpec(const char* spec, char* device, char* directory, char* name, char* extension);
// The same into a FileSpecParts (all parts emptied first).
int fileUtil_parseSpecParts(const char* spec, FileSpecParts* parts);
// Joins the parts (any may be null or empty) into result (FILESPEC_BUILD_SIZE
// bytes): "device:", the directory, a separator between directory and name
// unless the directory already ends in one, the name, ".extension" when name
// and extension are both present. The separator written is
// fileUtil_directorySeparator(). 0, or TOOL_EMPTY (result empty) when the
// specification would not fit.
int fileUtil_buildSpec(char* result, const char* device, const char* directory, const char* name,
                       const char* extension);
// Into result (resultSize bytes): the first text, then each further
// non-empty text preceded by separator (";" when null); the list ends with a
// null. 0, or TOOL_EMPTY when it does not fit (result holds what fitted).
int fileUtil_joinTexts(char* result, size_t resultSize, const char* separator, const char* text, ...)
    __attribute__((sentinel));

// One-character helpers. Both '\' and '/' are directory separators; the one
// written when specifications are built is '/' unless set otherwise. The
// separator of directory lists is ';' unless set otherwise.
int fileUtil_isBackslash(int character);  // '\' or '/'
int fileUtil_isListSeparator(int character);
char fileUtil_directorySeparator();
char fileUtil_listSeparator();
void fileUtil_setDirectorySeparator(char separator);
void fileUtil_setListSeparator(char separator);

// Shortens path in place: while it is longer than length - 3 characters its
// leading component is dropped; a shortened path gets the prefix "..." (the
// kept part starts with its separator, and only the end of a last component
// that alone is too long is kept). A path without a component to drop, or a
// length below 4, is not shortened. The result is lower-cased. The buffer
// must hold length + 1 bytes.
void fileUtil_shortenPath(char* path, size_t length);
// Sets buffer (size bytes) to "*".
void fileUtil_wildcardName(char* buffer, size_t size);

// ---------------------------------------------------------------------------
// Search along the current directory and variable lists.
// ---------------------------------------------------------------------------
// Variable hooks of the search: a test (non-zero when the variable is set), a
// look-up (its value or null) and a release of a looked-up value. Null hooks
// use the process environment.
using FileVarTest = int (*)(const char* name);
using FileVarLookUp = char* (*)(const char* name);
using FileVarRelease = void (*)(char* value);
void fileUtil_setVariableHooks(FileVarTest test, FileVarLookUp lookUp, FileVarRelease release);

// Flags of fileUtil_findOnPath.
constexpr int FILEFIND_OPEN = 0x01;          // open "r+" in the numbered table
constexpr int FILEFIND_CREATE = 0x02;        // create "w" (unless FILEFIND_NO_CREATE)
constexpr int FILEFIND_OPEN_OR_READ = 0x04;  // open "r+", falling back to "r"
constexpr int FILEFIND_PREFIXED = 0x08;      // the name came with a variable prefix
constexpr int FILEFIND_NO_CREATE = 0x20;
// Result: found, but opened only for reading (FILEFIND_OPEN_OR_READ).
constexpr int FILEFIND_READ_ONLY = 42;

// Searches fileName (may be VAR:rest) in the current directory and along the
// ';'-separated variable list pathVariables (may be null), parts missing from
// the name taken from each entry and then from defaultSpec (may be null).
// resultName (resultNameSize bytes, FILESPEC_BUILD_SIZE recommended) holds
// the last candidate built. 0 when found (or FILEFIND_READ_ONLY), else the
// code of the last attempt: -1 no such file, 5 cannot be opened, TOOL_EMPTY
// nothing to search. resultNumber (may be null) receives the numbered stream
// of an opened file (without it the file is closed again, and deleted when
// the attempt made it). Where '/' is the separator written, a '\' in a
// candidate is written as '/'. Names and entries longer than the work
// buffers fail their attempt with TOOL_EMPTY.
int fileUtil_findOnPath(int* resultNumber, char* resultName, size_t resultNameSize, const char* fileName,
                        const char* pathVariables, const char* defaultSpec, int flags);

// ---------------------------------------------------------------------------
// Numbered streams: a table of FILEUTIL_NUMBERED_MAX entries; an entry's
// number is its index.
// ---------------------------------------------------------------------------
constexpr int FILEUTIL_NUMBERED_MAX = 15;

// Opens name "w" in the first free entry; 0, or -1 when the table is full or
// the open fails.
int fileUtil_createNumbered(const char* name, int* number);
// Opens name "r+" (readWrite non-zero) or "r"; 0, -1 when the table is full,
// 5 when the open fails.
int fileUtil_openNumbered(const char* name, int readWrite, int* number);
// Writes *count bytes; *count becomes the number written. 0 when all were
// written, else -1 (also for a free or unknown entry).
int fileUtil_writeNumbered(int number, const void* buffer, int32_t* count);
// The entry's stream, or null for a free or unknown entry.
FILE* fileUtil_numberedStream(int number);
// Closes and frees the entry (a free or unknown entry is ignored).
void fileUtil_closeNumbered(int number);
