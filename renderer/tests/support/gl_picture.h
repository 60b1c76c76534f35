// OSMesa drawing a picture of its own size: a context with an RGBA buffer
// (no depth buffer), current while the picture is made, read back with y
// running downwards.
#pragma once

#include "scene_picture.h"

#include <vector>

namespace renderertest {

class GlPicture {
public:
    GlPicture(int width, int height);
    ~GlPicture();
    GlPicture(const GlPicture&) = delete;
    GlPicture& operator=(const GlPicture&) = delete;
    // False when OSMesa gave no context.
    bool ready() const { return context_ != nullptr; }
    // The buffer as a picture: GL row height - 1 - y is row y; black is
    // nothing drawn.
    Picture read() const;

private:
    void* context_ = nullptr;
    int width_, height_;
    std::vector<unsigned char> buffer_;
};

}  // namespace renderertest
