// GIF87a image data: unblocking and the variable-width LZW decoder.
#include "gif_decode.h"

#include "node_print.h"

namespace {

// Decoding works on the caller's buffer in two passes: gif_unblock closes the gaps left by the
// length bytes, then gif_decode pulls codes of growing width from the result through CodeReader.
// Each code is spelled backwards onto a stack by way of the prefix and suffix tables, then popped
// as colour words. The buffer is changed on the way, so it cannot be decoded a second time.
constexpr int kMaxCodes = 4096;
constexpr int kMaxCodeBits = 12;
// A minimum of 11 already starts with 12-bit codes, the widest there are.
constexpr int kMaxMinimumCodeSize = 11;

int corrupt(const char* what) {
    nodePrint_printf("Error: corrupt GIF file (%s)\n", what);
    return -1;
}

// Reads the code stream least significant bit first.
struct CodeReader {
    const uint8_t* data;
    size_t size;
    size_t bytePos = 0;
    uint32_t bits = 0;
    int count = 0;
    // -1 at the end of the data.
    int next(int width) {
        // At most 11 bits are waiting when a byte is added, so no more than 19 of the 32 are in
        // use.
        while (count < width) {
            if (bytePos >= size) return -1;
            bits |= static_cast<uint32_t>(data[bytePos++]) << count;
            count += 8;
        }
        const int code = static_cast<int>(bits & ((1u << width) - 1));
        bits >>= width;
        count -= width;
        return code;
    }
};

}  // namespace

long gif_unblock(uint8_t* data, size_t size) {
    size_t in = 0, out = 0;
    for (;;) {
        if (in >= size) {
            nodePrint_printf("Error: corrupt GIF file (unblock) ptr = 0x%zx, buf = 0x%x, nbytes = %zu\n", in, 0, size);
            return -1;
        }
        const size_t n = data[in++];
        if (n == 0) return static_cast<long>(out);
        if (n > size - in) {
            nodePrint_printf("Error: corrupt GIF file (unblock) ptr = 0x%zx, buf = 0x%x, nbytes = %zu\n", in, 0, size);
            return -1;
        }
        // The write position stays behind the read position by at least one length byte, so the
        // forward copy cannot overwrite unread data. The bytes 2 a b 1 c 0 become a b c, and the
        // result is 3.
        for (size_t i = 0; i < n; ++i) data[out++] = data[in++];
    }
}

int gif_decode(uint8_t* data, size_t size, const uint8_t* table, int tableEntries, uint32_t* out, uint32_t width,
               uint32_t height) {
    if (size < 1) return corrupt("nocode");
    const int minimum = data[0];
    if (minimum < 1 || minimum > kMaxMinimumCodeSize) return corrupt("codesize");
    const long bytes = gif_unblock(data + 1, size - 1);
    if (bytes < 0) return -1;

    // The dictionary: each code's prefix code, its last byte and its first
    // byte; strings are spelled backwards onto the stack.
    uint16_t prefix[kMaxCodes];
    uint8_t suffix[kMaxCodes];
    uint8_t first[kMaxCodes];
    uint8_t stack[kMaxCodes + 1];
    // The colour table as words; indices beyond it are refused.
    uint32_t colours[256];
    const int entries = tableEntries < 256 ? tableEntries : 256;
    for (int i = 0; i < entries; ++i) {
        const uint8_t* rgb = table + i * 3;
        colours[i] = static_cast<uint32_t>(rgb[0]) | (static_cast<uint32_t>(rgb[1]) << 8) |
                     (static_cast<uint32_t>(rgb[2]) << 16);
    }

    // With a minimum of 2, clear is 4, end is 5, the first free code is 6 and codes start 3 bits
    // wide.
    const int clear = 1 << minimum;
    const int end = clear + 1;
    for (int c = 0; c < clear; ++c) {
        prefix[c] = 0;
        suffix[c] = static_cast<uint8_t>(c);
        first[c] = static_cast<uint8_t>(c);
    }
    CodeReader reader{data + 1, static_cast<size_t>(bytes)};
    int codeWidth = minimum + 1;
    int nextFree = clear + 2;
    int previous = -1;
    const uint64_t total = static_cast<uint64_t>(width) * height;
    uint64_t written = 0;

    for (;;) {
        const int code = reader.next(codeWidth);
        // Running out of data counts as the end, so a short image still returns 0.
        if (code < 0 || code == end) break;
        if (code == clear) {
            codeWidth = minimum + 1;
            nextFree = clear + 2;
            previous = -1;
            continue;
        }
        if (code > nextFree || (code == nextFree && previous < 0) || (code >= clear && code < clear + 2)) {
            return corrupt("code");
        }
        int depth = 0;
        int c = code;
        // This code names the entry that is only defined further down. If the previous string is a
        // b, it spells a b a; the extra byte is pushed first and so popped last.
        if (code == nextFree) {
            // The string of the previous code and its own first byte.
            stack[depth++] = first[previous];
            c = previous;
        }
        // A prefix is a lower code than its own entry, so the walk ends at a root code.
        while (c >= clear) {
            stack[depth++] = suffix[c];
            c = prefix[c];
        }
        // Every byte of a string was once a root code checked here.
        if (c >= entries) return corrupt("index");
        stack[depth++] = static_cast<uint8_t>(c);
        // The whole string must fit before any of it is written.
        if (written + static_cast<uint64_t>(depth) > total) return corrupt("OutCount");
        while (depth > 0) out[written++] = colours[stack[--depth]];
        // The new entry is the previous string plus the first byte of the current one, which c
        // holds after the walk. A full dictionary stays as it is until a clear code.
        if (previous >= 0 && nextFree < kMaxCodes) {
            prefix[nextFree] = static_cast<uint16_t>(previous);
            suffix[nextFree] = static_cast<uint8_t>(c);
            first[nextFree] = first[previous];
            ++nextFree;
            // Starting at 3 bits, the width becomes 4 when nextFree reaches 8.
            if (nextFree == (1 << codeWidth) && codeWidth < kMaxCodeBits) ++codeWidth;
        }
        previous = code;
    }
    return 0;
}
