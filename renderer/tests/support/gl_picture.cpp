// OSMesa pictures (see gl_picture.h).
#include "gl_picture.h"

#include <GL/osmesa.h>

namespace renderertest {

// Owns an OSMesa context that draws straight into buffer_, four bytes a pixel. A context that
// cannot be made current is destroyed at once, so ready() is true only after both steps worked;
// read flips the rows and drops alpha.
GlPicture::GlPicture(int width, int height)
    : width_(width), height_(height), buffer_(static_cast<size_t>(width) * height * 4) {
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 0, 0, 0, nullptr);
    if (context != nullptr && !OSMesaMakeCurrent(context, buffer_.data(), GL_UNSIGNED_BYTE, width, height)) {
        OSMesaDestroyContext(context);
        context = nullptr;
    }
    context_ = context;
}

GlPicture::~GlPicture() {
    if (context_ != nullptr) OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
}

// glFinish acts on the current context, so this object's must still be current.
Picture GlPicture::read() const {
    glFinish();
    Picture p(width_, height_);
    for (int y = 0; y < height_; ++y) {
        // With height 4, y = 0 reads GL row 3.
        const unsigned char* row = buffer_.data() + static_cast<size_t>(height_ - 1 - y) * width_ * 4;
        for (int x = 0; x < width_; ++x) {
            const unsigned char* px = row + 4 * x;
            p.pixels[static_cast<size_t>(y) * width_ + x] =
                static_cast<uint32_t>(px[0]) | static_cast<uint32_t>(px[1]) << 8 | static_cast<uint32_t>(px[2]) << 16;
        }
    }
    return p;
}

}  // namespace renderertest
