// The dump stream: a table of buffered byte streams that keep their bytes in
// memory and spill them to a temporary file when a full buffer meets more
// bytes; rewinding reads them back.
#include "toollib/dumpstream.h"

#include <sys/types.h>

#include <cstring>

#include "toollib/fileutil.h"
#include "toollib/hooks.h"
#include "toollib/mem.h"

namespace {

DumpStream streams[DUMPSTREAM_MAX];
int streamsHandedOut = 0;

constexpr int32_t LARGEST_OFFSET = 0x7FFFFFFF;

bool writeBuffer(DumpStream* s) {
  if (s->fill == 0) return true;
  off_t before = ftello(s->file);
  if (std::fwrite(s->buffer, 1, static_cast<size_t>(s->fill), s->file) != static_cast<size_t>(s->fill) ||
      std::fflush(s->file) != 0) {
    if (before >= 0) fseeko(s->file, before, SEEK_SET);
    toolHook_reportError("Error writing dumpstream information to file");
    return false;
  }
  return true;
}

// A stream being read goes back to writing at the end of its file.
bool resumeWriting(DumpStream* s) {
  if (!s->reading) return true;
  off_t end = -1;
  if (fseeko(s->file, 0, SEEK_END) == 0) end = ftello(s->file);
  if (end < 0 || end > LARGEST_OFFSET) {
    toolHook_reportError("Error writing dumpstream information to file");
    return false;
  }
  s->fileOffset = static_cast<int32_t>(end);
  s->fill = s->position = 0;
  s->reading = 0;
  return true;
}

bool usable(const DumpStream* s) { return s && s->buffer && s->size > 0; }

}  // namespace

DumpStream* dumpStream_create(int32_t bufferSize) {
  if (bufferSize <= 0 || streamsHandedOut >= DUMPSTREAM_MAX) return nullptr;
  DumpStream* s = &streams[streamsHandedOut++];
  *s = {};
  s->buffer = static_cast<char*>(toolMem_malloc(static_cast<size_t>(bufferSize)));
  s->size = bufferSize;
  return s;
}

FILE* dumpStream_attachFile(DumpStream* stream, const char* name, const char* mode) {
  if (!usable(stream) || stream->file || !name || !mode) return nullptr;
  stream->file = std::fopen(name, mode);
  return stream->file;
}

int32_t dumpStream_write(int32_t count, const void* data, DumpStream* stream) {
  if (!usable(stream) || count < 0 || (!data && count > 0)) return -1;
  if (stream->file && !resumeWriting(stream)) return -1;
  int32_t start = stream->fileOffset + stream->fill;
  if (count > LARGEST_OFFSET - start) return -1;
  const char* bytes = static_cast<const char*>(data);
  while (count > 0) {
    if (stream->fill == stream->size) {
      if (!stream->file) {
        stream->file = fileUtil_createTempFile();
        if (!stream->file) {
          toolHook_reportError("Unable to open file for dumpstream information");
          return -1;
        }
      }
      if (!writeBuffer(stream)) return -1;
      stream->fileOffset += stream->size;
      stream->fill = stream->position = 0;
    }
    int32_t piece = stream->size - stream->fill;
    if (piece > count) piece = count;
    std::memcpy(stream->buffer + stream->fill, bytes, static_cast<size_t>(piece));
    stream->fill += piece;
    bytes += piece;
    count -= piece;
  }
  return start;
}

int dumpStream_flush(DumpStream* stream) {
  if (!usable(stream)) return -1;
  if (!stream->file || stream->reading) return 0;
  if (!writeBuffer(stream)) return -1;
  off_t at = ftello(stream->file);
  if (at < 0 || at > LARGEST_OFFSET) return -1;
  stream->fileOffset = static_cast<int32_t>(at);
  stream->fill = stream->position = 0;
  return 0;
}

int dumpStream_rewind(DumpStream* stream) {
  if (!usable(stream)) return -1;
  if (dumpStream_flush(stream) != 0) return -1;
  if (!stream->file) {
    stream->position = 0;
    return 0;
  }
  if (fseeko(stream->file, 0, SEEK_SET) != 0) {
    std::fputs("Error seeking to beginning of dumpstream file.\n", stderr);
    return -1;
  }
  stream->fileOffset = 0;
  stream->position = 0;
  stream->fill = static_cast<int32_t>(std::fread(stream->buffer, 1, static_cast<size_t>(stream->size), stream->file));
  stream->reading = 1;
  return 0;
}

int32_t dumpStream_read(int32_t count, void* destination, DumpStream* stream) {
  if (!usable(stream) || count <= 0 || !destination) return 0;
  if (stream->file && !stream->reading) return 0;  // a spilled stream is read after a rewind
  char* out = static_cast<char*>(destination);
  int32_t copied = 0;
  while (copied < count) {
    if (stream->position >= stream->fill) {
      if (!stream->file || !stream->reading) break;
      stream->fileOffset += stream->fill;
      stream->position = 0;
      stream->fill =
          static_cast<int32_t>(std::fread(stream->buffer, 1, static_cast<size_t>(stream->size), stream->file));
      if (stream->fill == 0) break;
    }
    int32_t piece = stream->fill - stream->position;
    if (piece > count - copied) piece = count - copied;
    std::memcpy(out + copied, stream->buffer + stream->position, static_cast<size_t>(piece));
    stream->position += piece;
    copied += piece;
  }
  return copied;
}

void dumpStream_releaseAll() {
  for (int i = 0; i < streamsHandedOut; ++i) {
    toolMem_free(streams[i].buffer);
    if (streams[i].file) std::fclose(streams[i].file);
    streams[i] = {};
  }
  streamsHandedOut = 0;
}
