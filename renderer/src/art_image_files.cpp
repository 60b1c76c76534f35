// Image files of the command table: put_image (slot 107) checks the
// request and the file, then asks the pixel node to draw the area into the
// frame store; get_image (slot 109) asks it to save an area of the screen.
// Results: 0, 1 for bad coordinates or sizes, 4 for a file not usable.
#include "art_send.h"
#include "art_state.h"
#include "art_table.h"
#include "drux_memory.h"
#include "image_header.h"
#include "node_link.h"
#include "vennadok.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Checks image requests on the host before the pixel node is asked to do the file work. putImage
// reads just the header, to learn format and size, clips the area to the image and then to the
// screen, and sends the format followed by the request with its path; the outcome comes from the
// node's status. getImage refuses an area that leaves the screen instead of clipping it, and waits
// for a reply that it must release. Both turn screen positions into viewport ones before sending.
constexpr int OP_FORMAT = 28;
constexpr int OP_PUT_IMAGE = 36;
constexpr int OP_GET_IMAGE = 40;
constexpr int32_t kBadRequest = 1;
constexpr int32_t kBadFile = 4;

FILE* err() { return operSys_getStderr(); }
const ViewportRecord& viewport() { return artState.viewports[artState.current]; }

bool drawable(uint32_t mode) {
    return mode == MODE_RGBA_PACKED || mode == MODE_RGB_PACKED || mode == MODE_GIF || mode == MODE_CEL ||
           mode == MODE_TGA || mode == MODE_TGA_RLE;
}

int32_t putImage(const char* path, int32_t initialX, int32_t initialY, int32_t pixels, int32_t lines, int32_t flags,
                 int32_t targetX, int32_t targetY) {
    if (path == nullptr) return kBadFile;
    // The screen limit itself is accepted, because ARTscreen_x is used as the last column and not
    // as a width.
    if (targetX < 0 || targetX > ARTscreen_x) {
        std::fprintf(err(), "put_image: '%s' Target x value (%d) must be between 0 and screen size\n", path, targetX);
        return kBadRequest;
    }
    if (targetY < 0 || targetY > ARTscreen_y) {
        std::fprintf(err(), "put_image: '%s' Target y value (%d) must be between 0 and screen size\n", path, targetY);
        return kBadRequest;
    }
    if (initialX < 0) {
        std::fprintf(err(), "put_image: '%s' Initial x value (%d) must be >= than 0\n", path, initialX);
        return kBadRequest;
    }
    if (initialY < 0) {
        std::fprintf(err(), "put_image: '%s' Initial y value (%d) must be >= than 0\n", path, initialY);
        return kBadRequest;
    }
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        // errno is kept before the first message is printed, since fprintf may change it and
        // strerror would then describe another error.
        const int error = errno;
        std::fprintf(err(), "put_image: Cannot open '%s'\n", path);
        std::fprintf(err(), "put_image: %s\n", std::strerror(error));
        return kBadFile;
    }
    ImageHeader header;
    uint8_t* optional = nullptr;
    const int read = imageHeader_read(file, &header, &optional);
    // The optional block is freed and the file closed before the result is looked at, so the early
    // returns below have nothing left to release.
    druxFree(optional);
    std::fclose(file);
    if (read != 0) return kBadFile;
    if (!drawable(header.mode)) {
        std::fprintf(err(), "put_image: '%s' Unsupported image format %d\n", path, static_cast<int>(header.mode));
        return kBadFile;
    }
    // The cast makes sizes of 0x80000000 and above negative, so they are refused here along with 0
    // and the later arithmetic works with positive values.
    if (static_cast<int32_t>(header.width) <= 0) {
        std::fprintf(err(), "put_image: '%s' Number of pixels must be larger than 0\n", path);
        return kBadFile;
    }
    if (static_cast<int32_t>(header.height) <= 0) {
        std::fprintf(err(), "put_image: '%s' Number of lines must be larger than 0\n", path);
        return kBadFile;
    }
    // 64-bit sizes keep sums such as initialX + pixels from overflowing when the caller passes
    // values near the int32_t limit.
    const auto width = static_cast<int64_t>(header.width), height = static_cast<int64_t>(header.height);
    // A start outside the image leaves nothing to draw. Past this check width - initialX and
    // height - initialY are at least 1.
    if (initialX >= width || initialY >= height) return kBadFile;
    // Negative or too large: the rest of the image, then the screen's part.
    int64_t n = pixels < 0 || initialX + static_cast<int64_t>(pixels) > width ? width - initialX : pixels;
    int64_t m = lines < 0 || initialY + static_cast<int64_t>(lines) > height ? height - initialY : lines;
    // With ARTscreen_x 1279, targetX 1200 and n 200, the last column would be 1399, so n becomes
    // 1279 - 1200 + 1 = 80. A target on the last column still gets one pixel.
    if (targetX + n - 1 > ARTscreen_x) n = ARTscreen_x - targetX + 1;
    if (targetY + m - 1 > ARTscreen_y) m = ARTscreen_y - targetY + 1;
    // The start stays in image coordinates, while the target is made relative to the viewport. It
    // can become negative when it lies left of or above the viewport; the cast keeps the bits.
    const uint32_t request[6] = {static_cast<uint32_t>(initialX), static_cast<uint32_t>(initialY),
                                 static_cast<uint32_t>(n), static_cast<uint32_t>(m),
                                 static_cast<uint32_t>(targetX - viewport().x0), static_cast<uint32_t>(targetY - viewport().y0)};
    // A path the message cannot carry is a file not usable.
    if (std::strlen(path) + 1 + sizeof request > static_cast<size_t>(kChannelBytes)) return kBadFile;
    // The format goes ahead of the request, and after the length check, so a path that is too long
    // is refused without touching the node's format. The flags are added to the file's own mode in
    // a single word.
    artSend(OP_FORMAT, {static_cast<uint32_t>(flags) + header.mode});
    if (!artSendPathRequest(OP_PUT_IMAGE, request, 6, path)) return kBadFile;
    // The node reports what it met through its status.
    return NODEstatus() != 0 ? kBadFile : 0;
}

int32_t getImage(int32_t format, const char* path, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (path == nullptr) return kBadFile;
    if (x < 0 || x > ARTscreen_x) {
        std::fprintf(err(), "get_image: Initial x value (%d) must be between 0 and screen size\n", x);
        return kBadRequest;
    }
    if (y < 0 || y > ARTscreen_y) {
        std::fprintf(err(), "get_image: Initial y value (%d) must be between 0 and screen size\n", y);
        return kBadRequest;
    }
    // A negative size means up to the last column or line: x 100 with ARTscreen_x 1279 gives 1279
    // - 100 + 1 = 1180. This has to come before the size checks, which expect the final values.
    if (width < 0) width = ARTscreen_x - x + 1;
    if (height < 0) height = ARTscreen_y - y + 1;
    // The sum is widened to 64 bits because a large width would overflow int32_t and could slip
    // past the comparison.
    if (static_cast<int64_t>(x) + width - 1 > ARTscreen_x) {
        std::fprintf(err(), "get_image: x size must not exceed screen size\n");
        return kBadRequest;
    }
    if (static_cast<int64_t>(y) + height - 1 > ARTscreen_y) {
        std::fprintf(err(), "get_image: y size must not exceed screen size\n");
        return kBadRequest;
    }
    const uint32_t request[4] = {static_cast<uint32_t>(x - viewport().x0), static_cast<uint32_t>(y - viewport().y0),
                                 static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    if (std::strlen(path) + 1 + sizeof request > static_cast<size_t>(kChannelBytes)) return kBadFile;
    artSend(OP_FORMAT, {static_cast<uint32_t>(format)});
    if (!artSendPathRequest(OP_GET_IMAGE, request, 4, path)) return kBadFile;
    const ArtReply reply = artReceive(OP_GET_IMAGE, "get_image");
    // The result is worked out before artRelease, as the reply's words may lie in the channel's
    // own buffer. An empty reply counts as a failure, just like a first word of -1.
    const bool failed = reply.wordCount < 1 || static_cast<int32_t>(reply.words[0]) == -1;
    artRelease();
    return failed ? kBadFile : 0;
}

}  // namespace

void artImageFiles_install(ArtEntry* t) {
    artSlot<107>(t, putImage);
    artSlot<109>(t, getImage);
}
