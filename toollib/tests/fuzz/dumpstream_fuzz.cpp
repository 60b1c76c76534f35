// Fuzz target: a program of dump-stream operations (write, flush, rewind,
// read) drawn from the input, checked against a string holding every byte
// written.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toollib/dumpstream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  dumpStream_releaseAll();
  DumpStream* s = dumpStream_create(1 + data[0] % 16);
  std::string oracle;
  size_t readAt = 0;  // logical read position after the last rewind
  bool rewound = false;
  for (size_t i = 1; i < size; ++i) {
    uint8_t op = data[i];
    switch (op % 4) {
      case 0:
      case 1: {
        size_t n = std::min<size_t>(op / 4, size - i - 1);
        int32_t at = dumpStream_write(static_cast<int32_t>(n), data + i + 1, s);
        if (at != static_cast<int32_t>(oracle.size())) std::abort();
        oracle.append(reinterpret_cast<const char*>(data + i + 1), n);
        if (s->file) rewound = false;  // a spilled stream is read again after a rewind
        i += n;
        break;
      }
      case 2:
        if (dumpStream_rewind(s) != 0) std::abort();
        readAt = 0;
        rewound = true;
        break;
      default: {
        if (!rewound) break;
        std::vector<char> buf(op / 4 + 1);
        int32_t n = dumpStream_read(static_cast<int32_t>(buf.size()), buf.data(), s);
        if (n < 0 || readAt + static_cast<size_t>(n) > oracle.size()) std::abort();
        if (std::memcmp(buf.data(), oracle.data() + readAt, static_cast<size_t>(n)) != 0) std::abort();
        readAt += static_cast<size_t>(n);
        break;
      }
    }
  }
  dumpStream_releaseAll();
  return 0;
}
