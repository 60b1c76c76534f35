// Image files and the frame store: PNput_image (opcode 36) draws an area of
// a board, CEL, GIF or TGA file into the target buffer with the current
// writer; PNget_image (opcode 40) saves an area as a board image or a TGA
// file (plain or run-length) and replies with the outcome.
#include "pixel_transfer.h"

#include "drux_memory.h"
#include "gif_decode.h"
#include "image_header.h"
#include "node_link.h"
#include "node_print.h"
#include "pixel_convert.h"
#include "pixel_frame.h"
#include "pixel_textures.h"
#include "tga_rle.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int OP_PUT_IMAGE = 36;
constexpr int OP_GET_IMAGE = 40;
constexpr int kPutWords = 6;
constexpr int kGetWords = 4;
// The most pixels an image decoded whole may have.
constexpr uint64_t kMaxDecodedPixels = uint64_t{1} << 26;
constexpr uint32_t kTopFirst = 0x20;  // TGA descriptor bit 5

// Saved rows are gathered into blocks of about this many bytes, each
// written at once past the stream's buffer.
constexpr size_t kSaveBlock = size_t{1} << 19;
// Image rows are read in blocks of at most this many rows and bytes; a
// single row longer than the byte limit is refused.
constexpr uint32_t kBlockRows = 64;
constexpr size_t kBlockBytes = size_t{16} << 20;

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;
struct DruxDeleter {
    void operator()(void* p) const { druxFree(p); }
};

// The path after the request words, cut at its zero or the message end.
std::string requestPath(const NodeMessage* m, int requestWords) {
    if (m->wordCount <= requestWords) return {};
    const auto* text = reinterpret_cast<const char*>(m->words + requestWords);
    const size_t most = static_cast<size_t>(m->wordCount - requestWords) * 4;
    return std::string(text, strnlen(text, most));
}

std::vector<uint8_t> readRest(FILE* file) {
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    return bytes;
}

// Source rows in top-to-bottom order, each as pixel words.
class ImageSource {
public:
    ImageSource(FILE* file, const ImageHeader& h, const uint8_t* optional, const std::string& path)
        : file_(file), h_(h), optional_(optional), path_(path) {}

    // Decodes what the rows need: false (with the status set) on failure.
    bool open() {
        const bool whole = h_.mode == MODE_GIF || h_.mode == MODE_TGA_RLE;
        if (!whole) {
            bytes_ = h_.mode == MODE_RGBA_PACKED ? 4 : h_.mode == MODE_RGB_PACKED ? 3 : h_.mode == MODE_CEL ? 1
                                                                                                    : h_.bytesPerPixel;
            if (bytes_ < 1 || bytes_ > 4) return fail("PNput_image: error reading image file\n", kStatusFailed);
            start_ = std::ftell(file_);
            rowBytes_ = static_cast<size_t>(h_.width) * bytes_;
            if (rowBytes_ > kBlockBytes) return fail("PNput_image: error allocating file buffer memory\n", kStatusNoMemory);
            return start_ >= 0 && rowBytes_ > 0;
        }
        const uint64_t pixels = static_cast<uint64_t>(h_.width) * h_.height;
        if (pixels == 0 || pixels > kMaxDecodedPixels) {
            return fail("PNput_image: error allocating file buffer memory\n", kStatusNoMemory);
        }
        std::vector<uint8_t> data = readRest(file_);
        image_.reset(static_cast<uint32_t*>(druxCalloc(pixels, 4)));
        if (!image_) return fail("PNput_image: error allocating file buffer memory\n", kStatusNoMemory);
        int result = -1;
        if (h_.mode == MODE_GIF) {
            result = data.empty() ? -1
                                  : gif_decode(data.data(), data.size(), optional_, static_cast<int>(h_.optionalLength / 3),
                                               image_.get(), h_.width, h_.height);
        } else {
            result = tga_decodeRle(data.data(), data.size(), static_cast<int>(h_.bytesPerPixel), image_.get(), pixels) < 0
                         ? -1
                         : 0;
        }
        if (result != 0) {
            nodePrint_printf("PNput_image: Error reading %s\n", path_.c_str());
            return fail("PNput_image: error reading image file\n", kStatusFailed);
        }
        return true;
    }

    // n pixels of row r of the image (0 = top) from column x, converted
    // into `into` when it is given; null on a read failure.
    const uint32_t* row(uint32_t r, uint32_t x, uint32_t n, uint32_t* into) {
        const uint32_t stored = bottomUp() ? h_.height - 1 - r : r;
        if (image_) {
            const uint32_t* words = image_.get() + static_cast<size_t>(stored) * h_.width + x;
            if (into == nullptr) return words;
            std::memcpy(into, words, static_cast<size_t>(n) * 4);
            return into;
        }
        const uint8_t* bytes = storedRow(stored);
        if (bytes == nullptr) {
            nodePrint_printf("PNput_image: Error reading %s\n", path_.c_str());
            return nullptr;
        }
        bytes += static_cast<size_t>(x) * bytes_;
        if (into == nullptr) {
            words_.resize(n);
            into = words_.data();
        }
        switch (h_.mode) {
            case MODE_RGBA_PACKED: convert_rgbaToWords(bytes, into, n); break;
            case MODE_RGB_PACKED: convert_rgbToWords(bytes, into, n); break;
            case MODE_CEL: convert_paletteToWords(bytes, optional_, into, n); break;
            default:
                if (bytes_ == 1) convert_greyToWords(bytes, into, n);
                if (bytes_ == 2) convert_555ToWords(bytes, into, n);
                if (bytes_ == 3) convert_bgrToWords(bytes, into, n);
                if (bytes_ == 4) convert_bgraToWords(bytes, into, n);
                break;
        }
        return into;
    }

private:
    // Stored row r from a block of rows read at once; the block starts at
    // r, or ends at it when the rows are read bottom-up.  Null when the
    // file ends before the row.
    const uint8_t* storedRow(uint32_t r) {
        const size_t rowBytes = rowBytes_;
        if (r < blockFirst_ || r >= blockFirst_ + blockRows_) {
            uint32_t rows = std::min<uint32_t>({kBlockRows, h_.height, static_cast<uint32_t>(kBlockBytes / rowBytes)});
            const uint32_t first = bottomUp() ? (r + 1 >= rows ? r + 1 - rows : 0) : r;
            rows = std::min(rows, h_.height - first);
            const size_t bytes = static_cast<size_t>(rows) * rowBytes;
            // The block is read over, never cleared first.
            if (bytes > blockCapacity_) {
                block_ = std::make_unique_for_overwrite<uint8_t[]>(bytes);
                blockCapacity_ = bytes;
            }
            blockFirst_ = first;
            blockRows_ = 0;
            const long offset = start_ + static_cast<long>(first) * static_cast<long>(rowBytes);
            if (std::fseek(file_, offset, SEEK_SET) != 0) return nullptr;
            blockRows_ = static_cast<uint32_t>(std::fread(block_.get(), 1, bytes, file_) / rowBytes);
            if (r >= blockFirst_ + blockRows_) return nullptr;
        }
        return block_.get() + static_cast<size_t>(r - blockFirst_) * rowBytes;
    }
    // TGA rows are stored bottom-up unless descriptor bit 5 says otherwise.
    bool bottomUp() const { return h_.magic == kTgaMagic && (h_.reserved & kTopFirst) == 0; }
    bool fail(const char* text, int status) {
        nodePrint_printf("%s", text);
        pixel_setStatus(status);
        return false;
    }

    FILE* file_;
    const ImageHeader& h_;
    const uint8_t* optional_;
    const std::string& path_;
    uint32_t bytes_ = 0;
    long start_ = 0;
    size_t rowBytes_ = 0;
    std::unique_ptr<uint8_t[]> block_;
    size_t blockCapacity_ = 0;
    uint32_t blockFirst_ = 0, blockRows_ = 0;
    std::vector<uint32_t> words_;
    std::unique_ptr<uint32_t, DruxDeleter> image_;
};

int32_t signedWord(const NodeMessage* m, int i) { return static_cast<int32_t>(i < m->wordCount ? m->words[i] : 0); }

void putImage(NodeMessage* m) {
    const std::string path = requestPath(m, kPutWords);
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        nodePrint_printf("PNput_image: error opening file %s\n", path.c_str());
        pixel_setStatus(kStatusFailed);
        return;
    }
    ImageHeader h;
    uint8_t* optional = nullptr;
    if (imageHeader_read(file.get(), &h, &optional) != 0) {
        pixel_setStatus(kStatusFailed);
        return;
    }
    std::unique_ptr<uint8_t, DruxDeleter> extra(optional);
    if (nodeLink.debugLevel & 1) {
        nodePrint_printf("Reading: %s\tmode: %s\tsize: %4d x %4d\n", path.c_str(), imageMode_name(h.mode),
                         static_cast<int>(h.width), static_cast<int>(h.height));
    }
    if (h.mode == MODE_CEL && optional == nullptr) {
        pixel_setStatus(kStatusFailed);
        return;
    }
    ImageSource source(file.get(), h, optional, path);
    if (!source.open()) return;
    // CEL and plain TGA files lend the transfer their bytes per pixel (a
    // 5-5-5 file makes later TGA saves 5-5-5); images decoded whole count
    // as words.
    if (h.mode == MODE_GIF || h.mode == MODE_TGA_RLE) transferState.bytesPerPixel = 4;
    if (h.mode == MODE_CEL || h.mode == MODE_TGA) transferState.bytesPerPixel = static_cast<int32_t>(h.bytesPerPixel);
    const int64_t x0 = signedWord(m, 0), y0 = signedWord(m, 1);
    int64_t pixels = signedWord(m, 2), lines = signedWord(m, 3);
    const int64_t tx = signedWord(m, 4), ty = signedWord(m, 5);
    // The area within the image, then within the frame store.
    if (x0 < 0 || y0 < 0 || x0 >= h.width || y0 >= h.height || tx < 0 || ty < 0) return;
    if (pixels <= 0 || x0 + pixels > h.width) pixels = h.width - x0;
    if (lines <= 0 || y0 + lines > h.height) lines = h.height - y0;
    const FrameStore& f = frameStore;
    pixels = std::min<int64_t>(pixels, f.lastColumn - tx + 1);
    lines = std::min<int64_t>(lines, f.lastRow - ty + 1);
    for (int64_t r = 0; r < lines && pixels > 0; ++r) {
        const auto k = static_cast<int32_t>(ty + r);
        // A plain copy converts straight into the target row.
        uint32_t* direct = transfer_directRow(k, static_cast<int32_t>(tx));
        const uint32_t* row = source.row(static_cast<uint32_t>(y0 + r), static_cast<uint32_t>(x0),
                                         static_cast<uint32_t>(pixels), direct);
        if (row == nullptr) {
            pixel_setStatus(kStatusFailed);
            return;
        }
        if (direct == nullptr) transfer_storeRow(k, static_cast<int32_t>(tx), row, static_cast<int32_t>(pixels));
        transfer_pushRow(k, static_cast<int32_t>(tx), static_cast<int32_t>(pixels));
    }
}

// The bytes per pixel of saved rows in the current format: plain TGA rows
// are 5-5-5 when the transfer says 2.
uint32_t savedBytes(int32_t format) {
    if (format == MODE_TGA) return transferState.bytesPerPixel == 2 ? 2 : 3;
    return format == MODE_RGB_PACKED || format == MODE_TGA_RLE ? 3 : 4;
}

// Saved rows gathered into a block and written in large pieces.
class SavedRows {
public:
    SavedRows(FILE* file, int32_t format, size_t n)
        : file_(file), format_(format), rowBytes_(format == MODE_TGA_RLE ? 0 : n * savedBytes(format)) {
        // Plain rows are converted straight into the block; run-length
        // rows are appended to the packets.
        if (rowBytes_ != 0) {
            capacity_ = std::max(kSaveBlock, rowBytes_);
            plain_ = std::make_unique_for_overwrite<uint8_t[]>(capacity_);
        } else {
            packets_.reserve(kSaveBlock + 2 * n * 3);
        }
    }

    // Adds one row of n words; false when a write failed.
    bool add(const uint32_t* words, size_t n) {
        if (rowBytes_ == 0) {
            tga_encodeRleRow(words, n, packets_);
            if (packets_.size() < kSaveBlock) return true;
            const bool ok = write(packets_.data(), packets_.size());
            packets_.clear();
            return ok;
        }
        if (used_ + rowBytes_ > capacity_ && !flush()) return false;
        encode(words, n, plain_.get() + used_);
        used_ += rowBytes_;
        return true;
    }

    // Writes what is gathered; false when a write failed.
    bool flush() {
        bool ok = true;
        if (rowBytes_ == 0) {
            ok = write(packets_.data(), packets_.size());
            packets_.clear();
        } else {
            ok = write(plain_.get(), used_);
            used_ = 0;
        }
        return ok;
    }

private:
    void encode(const uint32_t* words, size_t n, uint8_t* out) const {
        if (savedBytes(format_) == 2) {
            convert_wordsTo555(words, out, n);
        } else if (format_ == MODE_RGB_PACKED) {
            convert_wordsToRgb(words, out, n);
        } else if (format_ == MODE_TGA) {
            convert_wordsToBgr(words, out, n);
        } else {
            for (size_t i = 0; i < n; ++i) {
                for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<uint8_t>(words[i] >> (8 * b));
            }
        }
    }
    bool write(const uint8_t* bytes, size_t n) { return n == 0 || std::fwrite(bytes, 1, n, file_) == n; }

    FILE* file_;
    int32_t format_;
    size_t rowBytes_;
    size_t capacity_ = 0, used_ = 0;
    std::unique_ptr<uint8_t[]> plain_;
    std::vector<uint8_t> packets_;
};

bool saveArea(FILE* file, int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t format = transferState.format;
    const bool tga = format == MODE_TGA || format == MODE_TGA_RLE;
    ImageHeader h{};
    h.magic = tga ? static_cast<uint32_t>(format) : 0;
    h.mode = static_cast<uint32_t>(format);
    h.bytesPerPixel = savedBytes(format);
    h.width = static_cast<uint32_t>(width);
    h.height = static_cast<uint32_t>(height);
    h.x = static_cast<uint32_t>(x);
    h.y = static_cast<uint32_t>(y);
    if (imageHeader_write(file, &h, nullptr) != 0) return false;
    std::vector<uint32_t> words(static_cast<size_t>(width));
    SavedRows rows(file, format, words.size());
    for (int32_t r = 0; r < height; ++r) {
        // TGA files (descriptor 0) hold the bottom row first.
        const int32_t row = tga ? y + height - 1 - r : y + r;
        // Rows whose words need nothing from an alpha plane are read in place.
        const uint32_t* source = format != MODE_RGBA_PACKED && row <= frameStore.lastRow && x + width - 1 <= frameStore.lastColumn
                                     ? transfer_targetRow(row)
                                     : nullptr;
        if (source != nullptr) {
            source += x;
        } else {
            const int32_t got = std::max(transfer_readRow(x, row, words.data(), width), 0);
            std::fill(words.begin() + got, words.end(), 0);
            source = words.data();
        }
        if (!rows.add(source, words.size())) return false;
    }
    return rows.flush();
}

void getImage(NodeMessage* m) {
    const std::string path = requestPath(m, kGetWords);
    const int32_t x = signedWord(m, 0), y = signedWord(m, 1), width = signedWord(m, 2), height = signedWord(m, 3);
    uint32_t reply = 0;
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        nodePrint_printf("PNget_image: error opening file %s\n", path.c_str());
        reply = static_cast<uint32_t>(-1);
    } else {
        const int output = nodeLink.hostOutput;
        nodeLink.hostOutput = 0;
        const bool sizes = width > 0 && height > 0 && x >= 0 && y >= 0;
        bool ok = sizes && saveArea(file.get(), x, y, width, height);
        ok = std::fclose(file.release()) == 0 && ok;
        nodeLink.hostOutput = output;
        if (!ok) {
            nodePrint_printf("PNget_image: Error writing %s\n", path.c_str());
            reply = static_cast<uint32_t>(-1);
        }
        if (nodeLink.debugLevel & 1) {
            nodePrint_printf("Writing: %s\tmode: %s\tsize: %4d x %4d\n", path.c_str(),
                             imageMode_name(static_cast<uint32_t>(transferState.format)), width, height);
        }
    }
    if (nodeLink.nodeNumber == 0) nodeLink_reply(OP_GET_IMAGE, 1, &reply);
}

}  // namespace

void pixel_installImageFiles(PixelHandler* table) {
    table[OP_PUT_IMAGE / 4] = putImage;
    table[OP_GET_IMAGE / 4] = getImage;
}
