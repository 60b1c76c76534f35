// The physical screen's video memory that the renderer's pixel node draws
// into: one block of pixel words per size, owned by the host.
#include "renderer_host.h"
#include "vennadok.h"
#include "vennadok_test.h"

#include <mutex>
#include <vector>

namespace {

std::mutex videoLock;
std::vector<uint32_t> video;
int32_t videoWidth = 0, videoHeight = 0;

}  // namespace

uint32_t* zelVideo_getMemory(int32_t physicalWidth, int32_t physicalHeight) {
    std::lock_guard<std::mutex> hold(videoLock);
    if (physicalWidth <= 0 || physicalHeight <= 0) return nullptr;
    if (physicalWidth != videoWidth || physicalHeight != videoHeight || video.empty()) {
        std::vector<uint32_t> fresh;
        try {
            fresh.assign(static_cast<size_t>(physicalWidth) * static_cast<size_t>(physicalHeight), 0);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        video.swap(fresh);
        videoWidth = physicalWidth;
        videoHeight = physicalHeight;
    }
    return video.data();
}

uint32_t* vennadokTest_videoMemory(int32_t* width, int32_t* height) {
    std::lock_guard<std::mutex> hold(videoLock);
    if (width != nullptr) *width = video.empty() ? 0 : videoWidth;
    if (height != nullptr) *height = video.empty() ? 0 : videoHeight;
    return video.empty() ? nullptr : video.data();
}

namespace vennadok {

void resetVideoMemory() {
    std::lock_guard<std::mutex> hold(videoLock);
    std::vector<uint32_t>().swap(video);
    videoWidth = videoHeight = 0;
}

}  // namespace vennadok
