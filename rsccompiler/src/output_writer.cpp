// The output stream: creation with the header, position and seek, and the
// writing of bytes and values in the byte order of a type.
#include "output_writer.h"

#include <cstdio>
#include <cstring>

#include "data_props.h"
#include "pragma_state.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/output_file.h"
#include "toollib/dataconv.h"
#include "toollib/rscfile.h"

namespace {

constexpr int32_t kBufferSize = 4096;

struct OutputStream {
  DumpStream* dump = nullptr;
  int32_t headerPlatform = PLATFORM_NATIVE;
};
OutputStream out;

bool bigEndian(const RscType* type, int32_t size) {
  if (size == 2) return type->byteOrder == BYTEORDER_BIG_SHORT;
  if (size == 4) return type->byteOrder == BYTEORDER_BIG_LONG;
  if (size == 8) return type->byteOrder == BYTEORDER_BIG_DOUBLE;
  return false;
}

}  // namespace

void rscOut_createFile(const char* name) {
  out.dump = dumpStream_create(kBufferSize);
  if (!out.dump) rscComp_fatalExit("unable to open dumpstream.");
  FILE* file = rscOut_stream();
  out.dump->file = file ? file : rscOut_openFile(name);
  out.headerPlatform = rscComp_dataProps.platformId;
  uint8_t header[RSCFILE_HEADER_SIZE];
  const DataLayout* layout =
      out.headerPlatform != PLATFORM_4X ? dataConv_getPlatformLayout(out.headerPlatform) : nullptr;
  rscFile_encodeHeader(header, RSCFILE_DEFAULT_TITLE, rscComp_pragmas.versionWord, out.headerPlatform, layout);
  // The compiler writes version 0x500 in both file kinds.
  const uint8_t version[4] = {0x00, 0x05, 0x00, 0x00};
  std::memcpy(header + RSCHDR_VERSION, version, 4);
  rscOut_writeBytes(header, RSCFILE_HEADER_SIZE);
}

DumpStream* rscOut_dumpStream() { return out.dump; }
int32_t rscOut_headerPlatform() { return out.headerPlatform; }

void rscOut_detachStream() {
  if (out.dump) out.dump->file = nullptr;
  out.dump = nullptr;
}

int32_t rscOut_position() { return out.dump ? out.dump->fileOffset + out.dump->fill : 0; }

void rscOut_flush() {
  if (out.dump && dumpStream_flush(out.dump) != 0) rscComp_fatalExit("unable to write output file.");
}

void rscOut_seek(int origin, int32_t offset) {
  rscOut_flush();
  if (!out.dump || !out.dump->file || std::fseek(out.dump->file, offset, origin) != 0)
    rscComp_fatalExit("Error during file seek.");
  const long at = std::ftell(out.dump->file);
  if (at < 0 || at > INT32_MAX) rscComp_fatalExit("Error during file seek.");
  out.dump->fileOffset = static_cast<int32_t>(at);
}

void rscOut_writeBytes(const void* data, int32_t count) {
  if (count <= 0) return;
  if (!out.dump || dumpStream_write(count, data, out.dump) < 0) rscComp_fatalExit("unable to write output file.");
}

void rscOut_writeByte(int byte) {
  const uint8_t b = static_cast<uint8_t>(byte);
  rscOut_writeBytes(&b, 1);
}

void rscOut_pad(int32_t count) {
  static const uint8_t zeros[256] = {};
  while (count > 0) {
    const int32_t n = count < 256 ? count : 256;
    rscOut_writeBytes(zeros, n);
    count -= n;
  }
}

int32_t rscOut_padTo(int32_t alignment) {
  const int32_t at = rscOut_position();
  if (alignment > 1 && at % alignment) rscOut_pad(alignment - at % alignment);
  return rscOut_position();
}

void rscOut_writeInteger(uint32_t value, int32_t size, const RscType* type) {
  uint8_t bytes[4];
  if (size < 0 || size > 4) {
    rscComp_errorf("an integer of %d bytes cannot be written", static_cast<int>(size));
    return;
  }
  for (int32_t i = 0; i < size; ++i) {
    const int32_t shift = 8 * (bigEndian(type, size) ? size - 1 - i : i);
    bytes[i] = static_cast<uint8_t>(value >> shift);
  }
  rscOut_writeBytes(bytes, size);
}

void rscOut_writeDouble(double value, const RscType* type) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  uint8_t ieee[8];
  for (int i = 0; i < 8; ++i) ieee[i] = static_cast<uint8_t>(bits >> (8 * i));
  uint8_t bytes[8];
  if (type->byteOrder == BYTEORDER_VAXD) {
    dataConv_ieeeToVaxD(bytes, ieee);
  } else {
    for (int i = 0; i < 8; ++i) bytes[i] = bigEndian(type, 8) ? ieee[7 - i] : ieee[i];
  }
  rscOut_writeBytes(bytes, 8);
}

void rscOut_patchLong(int32_t position, uint32_t value) {
  uint8_t bytes[4];
  const bool big = bigEndian(&rscType_ulong, 4);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * (big ? 3 - i : i)));
  DumpStream* d = out.dump;
  if (d && position >= d->fileOffset && position + 4 <= d->fileOffset + d->fill) {
    std::memcpy(d->buffer + (position - d->fileOffset), bytes, 4);
    return;
  }
  const int32_t end = rscOut_position();
  rscOut_seek(SEEK_SET, position);
  rscOut_writeBytes(bytes, 4);
  rscOut_seek(SEEK_SET, end);
}
