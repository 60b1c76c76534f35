// The output stream of the resource file: a dump stream over the output
// file, its header, and the primitives that write resource bytes in the
// byte order of the data properties.
#pragma once
#include <cstdint>

#include "toollib/dumpstream.h"
#include "types.h"

// Creates the output stream and file and writes the 340-byte header for the
// platform id in effect now (the one after the command line).
void rscOut_createFile(const char* name);
// The dump stream, or null before rscOut_createFile.
DumpStream* rscOut_dumpStream();
// The platform id the header was written for.
int32_t rscOut_headerPlatform();
// Forgets the stream's file (closed by rscOut_closeFile).
void rscOut_detachStream();

int32_t rscOut_position();
// Flushes, seeks the file (SEEK_SET or SEEK_END) and takes its position as
// the stream's offset ("Error during file seek." when it fails).
void rscOut_seek(int origin, int32_t offset);
void rscOut_writeByte(int byte);
void rscOut_writeBytes(const void* data, int32_t count);
void rscOut_pad(int32_t count);
// Zero bytes up to the next multiple of alignment; returns the position.
int32_t rscOut_padTo(int32_t alignment);
// An integer value of size 1, 2 or 4 bytes in the byte order of type.
void rscOut_writeInteger(uint32_t value, int32_t size, const RscType* type);
// A double in the byte order of type (VAX D for order 2).
void rscOut_writeDouble(double value, const RscType* type);
// Flushes the stream to the file.
void rscOut_flush();
// Writes a 4-byte unsigned long in the byte order in effect at an earlier
// position (in the buffer when it is still there, else through a seek).
void rscOut_patchLong(int32_t position, uint32_t value);
