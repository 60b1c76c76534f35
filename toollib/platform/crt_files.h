// The run-time library's low-level file services that the file helpers use
// (temporary names, low-level opens with temporary-file flags, streams on
// descriptors, file length change) and the kernel's free-space query, as this
// platform provides them.
#pragma once
#include <cstdint>
#include <cstdio>

// Open flags of _sopen.
constexpr int _O_RDONLY = 0x0000;
constexpr int _O_WRONLY = 0x0001;
constexpr int _O_RDWR = 0x0002;
constexpr int _O_CREAT = 0x0100;
constexpr int _O_TRUNC = 0x0200;
constexpr int _O_EXCL = 0x0400;
constexpr int _O_BINARY = 0x8000;
constexpr int _O_TEMPORARY = 0x0040;   // the file is deleted when its last descriptor closes
constexpr int _O_SHORT_LIVED = 0x1000;  // kept in memory where possible
// Sharing modes of _sopen.
constexpr int _SH_DENYRW = 0x10;
constexpr int _SH_DENYNO = 0x40;
// Permission bits of _sopen.
constexpr int _S_IREAD = 0x0100;
constexpr int _S_IWRITE = 0x0080;

// A file name in dir (or the temporary folder named by TMP, or the system's)
// beginning with prefix that names no existing file; released with free.
// Null on failure.
char* _tempnam(const char* dir, const char* prefix);
// Opens (or creates) a file; the descriptor or -1.
int _sopen(const char* name, int openFlags, int shareFlags, int permission);
// A stream over an open descriptor; null on failure.
FILE* _fdopen(int descriptor, const char* mode);
// Closes a descriptor; 0 or -1.
int _close(int descriptor);
// The descriptor of a stream.
int _fileno(FILE* stream);
// Sets the length of the open file; 0, or an error number.
int _chsize_s(int descriptor, int64_t size);

// Free space of the volume holding root (null: the current directory's).
// Non-zero on success.
using BOOL = int;
BOOL GetDiskFreeSpaceExA(const char* root, uint64_t* freeBytesAvailable, uint64_t* totalBytes,
                         uint64_t* totalFreeBytes);
