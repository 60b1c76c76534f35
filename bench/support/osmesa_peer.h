// OSMesa as a benchmark peer: one off-screen RGBA context of a given size
// (with a depth buffer of the given bits), made current on creation.
#pragma once

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <cstddef>
#include <vector>

namespace bench {

struct OsmesaPeer {
    OSMesaContext context = nullptr;
    std::vector<unsigned char> buffer;
    OsmesaPeer(int width, int height, int depthBits) : buffer(static_cast<size_t>(width) * height * 4) {
        context = OSMesaCreateContextExt(OSMESA_RGBA, depthBits, 0, 0, nullptr);
        if (context != nullptr && !OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, width, height)) {
            OSMesaDestroyContext(context);
            context = nullptr;
        }
    }
    ~OsmesaPeer() {
        if (context != nullptr) OSMesaDestroyContext(context);
    }
    OsmesaPeer(const OsmesaPeer&) = delete;
    OsmesaPeer& operator=(const OsmesaPeer&) = delete;
};

}  // namespace bench
