// TGA run-length decoding into pixel words, and the encoding of rows.
#include "tga_rle.h"

#include "pixel_convert.h"

#include <algorithm>

namespace {

// One file pixel as a word; alpha is the previous word's unless the pixel
// has its own.
uint32_t decodePixel(const uint8_t* p, int bytesPerPixel, uint32_t previous) {
    const uint32_t keep = previous & 0xFF000000u;
    uint32_t w = 0;
    switch (bytesPerPixel) {
        case 1: return pixelWord(p[0], p[0], p[0]) | keep;
        case 2: convert_555ToWords(p, &w, 1); return w | keep;
        case 3: return pixelWord(p[2], p[1], p[0]) | keep;
        default: return pixelWord(p[2], p[1], p[0], p[3]);
    }
}

}  // namespace

// Returns the number of input bytes consumed, or -1 for an unsupported pixel size or data that
// ends early; pixels decoded before a failure stay in out.
long tga_decodeRle(const uint8_t* data, size_t size, int bytesPerPixel, uint32_t* out, size_t pixelCount) {
    if (bytesPerPixel < 1 || bytesPerPixel > 4) return -1;
    const size_t bpp = static_cast<size_t>(bytesPerPixel);
    size_t in = 0, done = 0;
    // Starting from zero means pixels of 1 to 3 bytes, which inherit alpha, come out with alpha 0
    // throughout.
    uint32_t previous = 0;
    while (done < pixelCount) {
        if (in >= size) return -1;
        const uint8_t header = data[in++];
        // A last packet may run past the image, so only the pixels that fit are written: header
        // 0xFF with 5 left gives 5, not 128.
        const size_t count = std::min<size_t>((header & 0x7Fu) + 1, pixelCount - done);
        if (header & 0x80) {
            // in never exceeds size here, so the unsigned subtraction cannot wrap.
            if (bpp > size - in) return -1;
            previous = decodePixel(data + in, bytesPerPixel, previous);
            in += bpp;
            std::fill(out + done, out + done + count, previous);
        } else {
            // The full packet length is checked and skipped even when count was cut, so the
            // returned offset lands after the whole packet.
            const size_t literal = (header & 0x7Fu) + 1;
            if (literal * bpp > size - in) return -1;
            for (size_t i = 0; i < count; ++i) {
                previous = decodePixel(data + in + i * bpp, bytesPerPixel, previous);
                out[done + i] = previous;
            }
            in += literal * bpp;
        }
        done += count;
    }
    return static_cast<long>(in);
}

namespace {

void putBgr(uint32_t p, std::vector<uint8_t>& out) {
    out.push_back(static_cast<uint8_t>(p >> 16));
    out.push_back(static_cast<uint8_t>(p >> 8));
    out.push_back(static_cast<uint8_t>(p));
}

}  // namespace

// Appends to out; packets end with the row because each call sees one row only.
void tga_encodeRleRow(const uint32_t* row, size_t n, std::vector<uint8_t>& out) {
    constexpr size_t kPacket = 128;
    // Alpha is not written, so pixels differing only in alpha may share a run.
    auto colour = [row](size_t i) { return row[i] & 0x00FFFFFFu; };
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < kPacket && colour(i + run) == colour(i)) ++run;
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            putBgr(row[i], out);
            i += run;
            continue;
        }
        // Raw pixels up to the next pair of equal ones.
        size_t raw = 1;
        while (i + raw < n && raw < kPacket && !(i + raw + 1 < n && colour(i + raw) == colour(i + raw + 1))) ++raw;
        // Colours A B C C give raw 2 and header 1, then a run with header 0x81.
        out.push_back(static_cast<uint8_t>(raw - 1));
        for (size_t j = 0; j < raw; ++j) putBgr(row[i + j], out);
        i += raw;
    }
}
