// Device-independent bitmaps as raster elements (wmfxlate_dibToRaster):
// 1, 4 and 8 bits per pixel through the colour table, 24 and 32 directly,
// as red, green and blue planes per row from the bottom row up.  Sizes that
// overflow, bits past the record, colour indexes past the table and
// compressed bitmaps fault the record (nothing is read past its end).
#include "wmfxlate_output.h"

namespace wmfxlate {

namespace {

constexpr int64_t kMaxPixels = int64_t(1) << 26;
constexpr size_t kParams = 6;

}  // namespace

int dibToRaster(TranslatorState& s, const MetaRecordReader& r, size_t dibAt, const ZelDPoint3d& origin, double width,
                double height) {
    const uint32_t headerSize = r.u32(dibAt);
    const int32_t w = r.i32(dibAt + 4), rawHeight = r.i32(dibAt + 8);
    const uint16_t bits = r.u16(dibAt + 14);
    const uint32_t compression = r.u32(dibAt + 16);
    const uint32_t used = r.u32(dibAt + 32);
    if (compression != 0 || headerSize < 40 || w <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) {
        throw Win32Fault(EXCEPTION_ACCESS_VIOLATION);
    }
    const bool topDown = rawHeight < 0;
    const int32_t h = topDown ? -rawHeight : rawHeight;
    if (int64_t(w) * h > kMaxPixels) throw Win32Fault(EXCEPTION_ACCESS_VIOLATION);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return -1;
    const size_t tableAt = dibAt + headerSize;
    const size_t colours = bits <= 8 ? (used != 0 ? used : size_t(1) << bits) : 0;
    r.check(tableAt, colours * 4);
    const size_t stride = (size_t(w) * bits + 31) / 32 * 4;
    const size_t pixelsAt = tableAt + colours * 4;
    r.check(pixelsAt, stride * size_t(h));
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    for (int32_t row = 0; row < h; ++row) {
        // Output rows run from the bottom of the picture up.
        const int32_t source = topDown ? h - 1 - row : row;
        const size_t rowAt = pixelsAt + size_t(source) * stride;
        uint8_t* red = rgb.data() + size_t(row) * size_t(w) * 3;
        uint8_t* green = red + w;
        uint8_t* blue = green + w;
        for (int32_t x = 0; x < w; ++x) {
            uint8_t b = 0, g = 0, rr = 0;
            if (bits >= 24) {
                const size_t at = rowAt + size_t(x) * (bits / 8);
                b = r.byte(at), g = r.byte(at + 1), rr = r.byte(at + 2);
            } else {
                const size_t bit = size_t(x) * bits;
                const uint8_t byte = r.byte(rowAt + bit / 8);
                const size_t index = size_t(byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index >= colours) throw Win32Fault(EXCEPTION_ACCESS_VIOLATION);
                const size_t at = tableAt + index * 4;
                b = r.byte(at), g = r.byte(at + 1), rr = r.byte(at + 2);
            }
            red[x] = rr, green[x] = g, blue[x] = b;
        }
    }
    ZelElmdscr* raster = nullptr;
    if (zelImage_createRasterFromRGB(&raster, &origin, width, height, rgb.data(), w, h, 0) != 0) return -116;
    zelElmdscr_validate(raster, 0);
    zelElmdscr_initOrAddToChain(&s.chain, raster);
    return 0;
}

void ElementDrawing::drawBitmap(TranslatorState& s, uint16_t type, const MetaRecordReader& r) {
    // Destination rectangle (height, width, y, x) and where the bitmap starts.
    const size_t dest = type == 0x0F43 ? kParams + 14 : kParams + 12;
    const double destHeight = r.i16(dest), destWidth = r.i16(dest + 2);
    const double y = r.i16(dest + 4), x = r.i16(dest + 6);
    const DrawingState& d = s.current();
    ZelDPoint3d origin{0, 0, 0};
    d.transform.apply(x, y + destHeight, origin.x, origin.y);  // the lower left corner
    const double width = std::abs(destWidth * d.transform.m[0][0]);
    const double height = std::abs(destHeight * d.transform.m[1][1]);
    dibToRaster(s, r, dest + 8, origin, width, height);
}

}  // namespace wmfxlate
