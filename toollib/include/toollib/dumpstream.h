// The dump stream: a buffered byte stream that keeps its data in memory and
// spills it to a temporary file when a full buffer meets more bytes, so that
// output of unknown size can be collected and read back or copied later.
#pragma once
#include <cstdint>
#include <cstdio>

// While the stream is written, the buffer holds the fill bytes that go to
// the spill file at its current position (the file offset). After a rewind
// the stream is read: the buffer holds fill bytes of the file from the file
// offset on, read from position; a write then appends at the stream's end.
struct DumpStream {
  FILE* file;          // spill file; null until needed
  char* buffer;
  int32_t position;    // read position in the buffer
  int32_t fileOffset;  // logical offset of the buffer's first byte
  int32_t size;        // buffer size
  int32_t fill;        // bytes in the buffer
  int32_t reading;     // non-zero after a rewind of a stream with a spill file
};

// Streams the table holds; creating more fails.
constexpr int DUMPSTREAM_MAX = 8;

// The next stream of the table with a buffer of bufferSize (> 0) bytes; null
// when the table is full or the size is not positive.
DumpStream* dumpStream_create(int32_t bufferSize);
// Opens a named file (fopen mode) as the spill file; null when it cannot be
// opened (or the stream already has one).
FILE* dumpStream_attachFile(DumpStream* stream, const char* name, const char* mode);
// Appends count bytes; returns the logical position of the first one (file
// offset + fill before the write), or -1 after an error (reported through
// toolHook_reportError) or when the stream would grow past 2^31 - 1 bytes.
int32_t dumpStream_write(int32_t count, const void* data, DumpStream* stream);
// With a spill file: writes the buffered bytes to it and sets the file
// offset to the file's position (so a caller that moved the file goes on
// from there); the buffer is empty afterwards. Without one the bytes stay in
// the buffer; a stream being read is left as it is. 0, or -1 when the write
// failed (the stream is left as it was).
int dumpStream_flush(DumpStream* stream);
// Flushes; with a spill file positions it at its start (failure: "Error
// seeking to beginning of dumpstream file.\n" on standard error), sets the
// file offset to 0 and reads up to one buffer back. Reading then starts at
// the stream's first byte. 0 or -1.
int dumpStream_rewind(DumpStream* stream);
// Copies up to count bytes from the read position, refilling the buffer from
// the spill file when it is empty (after a rewind); returns the number
// copied (fewer at the end). A stream with a spill file is read only after a
// rewind (until its next write); one without reads its buffer.
int32_t dumpStream_read(int32_t count, void* destination, DumpStream* stream);
// Frees every stream's buffer, closes its spill file, clears the table.
void dumpStream_releaseAll();
