// The frame store as the scan converters address it: the node's rows of
// the current frame and of the depth buffer, the bounds, and the host pixel
// output while the host output switch is on.
#include "pixel_raster.h"

#include "art_glue.h"
#include "node_link.h"
#include "pixel_frame.h"

PixelRaster pixel_frameRaster() {
    const FrameStore& f = frameStore;
    PixelRaster r;
    if (f.frame == nullptr || f.height < 0) return r;
    r.frame = reinterpret_cast<uint8_t*>(f.frame) + f.nodeOffset;
    r.rowStride = f.rowStride;
    if (f.depth != nullptr) {
        r.depth = reinterpret_cast<uint8_t*>(f.depth) + f.depthNodeOffset;
        r.depthStride = f.depthStride;
    }
    r.lastColumn = f.lastColumn;
    r.lastRow = f.lastRow;
    r.nodeCount = nodeLink.nodeCount;
    r.nodeNumber = nodeLink.nodeNumber;
    r.frameNumber = f.frameNumber;
    r.putPixel = nodeLink.hostOutput != 0 ? art_putPixel : nullptr;
    return r;
}
