// Screen size, render contexts and viewports of the command table: slots
// 131 to 141.
#include "art_send.h"
#include "glistova.h"
#include "art_state.h"
#include "art_table.h"
#include "board_environment.h"
#include "node_print.h"
#include "pixel_node.h"
#include "vennadok.h"

#include <cstdio>
#include <cstring>

// Shared by the files of the command table; current selects both the context and the viewport
// record in use.
ArtState artState;

extern "C" {
// Largest column, not the width: screenSize adds 1, so 1280 here is reported as 1281.
DLM_EXPORT int32_t ARTscreen_x = 1280;
DLM_EXPORT int32_t ARTscreen_y = 1024;
}

namespace {

// Marks a width as virtual in the put-screen message. It is masked off before the width is checked
// or stored.
constexpr int32_t kVirtualBit = 0x8000;
constexpr int OP_PUT_SCREEN = 16;
constexpr int OP_SET_VIEWPORT = 96;
constexpr int OP_VIEWPORT_POP = 100;
constexpr int OP_VIEWPORT_PUSH = 104;
constexpr int OP_DEPTH_RANGE = 108;
constexpr int OP_SHADING_MODE = 176;
constexpr int OP_SELECT_CONTEXT = 724;

ViewportRecord& viewport() { return artState.viewports[artState.current]; }
ContextRecord& context() { return artState.contexts[artState.current]; }

int32_t putScreen(int32_t width, int32_t height) {
    return art_putScreenWith(width, height, artState.physicalHeight);
}

void screenSize(int32_t* width, int32_t* height) {
    *width = ARTscreen_x + 1;
    *height = ARTscreen_y + 1;
}

// The selection itself: records, parameters, screen words, message.
void selectInner(int32_t n) {
    if (n < 0 || n >= kRenderContexts) n = 0;
    artState.current = n;
    // Loads the block last saved in the record by viewportWithScreen or releaseContext, or the
    // defaults set by art_resetContexts.
    std::memcpy(pixel_parameterBlock(), context().pixelParameters, kPixelParameterBytes);
    ARTscreen_x = context().largestX;
    ARTscreen_y = context().largestY;
    artSend(OP_SELECT_CONTEXT, {static_cast<uint32_t>(n)});
}

void selectContext(int32_t n) {
    // The unsigned comparison also catches negative numbers: -1 becomes 4294967295 and falls back
    // to context 0.
    if (static_cast<uint32_t>(n) >= kRenderContexts) n = 0;
    // Must run before selectInner changes current, or the mode would be saved under the new
    // context.
    artState.savedShadingModes[artState.current] = artState.shadingMode;
    artState.shadingMode = artState.savedShadingModes[n];
    artState.areaLightContext = n;
    selectInner(n);
    artSend(OP_SHADING_MODE, {static_cast<uint32_t>(artState.shadingMode)});
}

void setViewport(int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    ViewportRecord& v = viewport();
    v.x0 = x0;
    v.x1 = x1;
    v.y0 = y0;
    v.y1 = y1;
    // Only the extents are sent, with the origin at 0. The real position stays in the record,
    // where getViewport finds it.
    artSend(OP_SET_VIEWPORT, {artHalves(0, x1 - x0), artHalves(0, y1 - y0)});
}

// Moves or resizes the viewport together with its screen. The screen is put again only when the
// size or the virtual flag changes; a mere move updates the records.
void viewportWithScreen(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t virtualScreen) {
    ViewportRecord& v = viewport();
    if (v.x0 == x0 && v.x1 == x1 && v.y0 == y0 && v.y1 == y1 && v.virtualScreen == virtualScreen) return;
    if (v.x1 - v.x0 != x1 - x0 || v.y1 - v.y0 != y1 - y0 || v.virtualScreen != virtualScreen) {
        // For a width of 640 this passes 0x8280, from which art_putScreenWith stores 640.
        art_putScreenWith((x1 - x0 + 1) | kVirtualBit, y1 - y0 + 1,
                          virtualScreen != 0 ? 1 : artState.physicalHeight);
    }
    std::memcpy(context().pixelParameters, pixel_parameterBlock(), kPixelParameterBytes);
    // Taken after the screen call, which may have changed both values. selectInner restores them
    // from here.
    context().largestX = ARTscreen_x;
    context().largestY = ARTscreen_y;
    v.x0 = x0;
    v.x1 = x1;
    v.y0 = y0;
    v.y1 = y1;
    v.virtualScreen = virtualScreen;
}

void releaseContext() {
    ContextRecord& c = context();
    pixel_releaseBuffers(c.bufferFlags);
    // Read back after the release, so the record shows the flags as they are now.
    c.bufferFlags = pixel_bufferFlags();
    std::memcpy(c.pixelParameters, pixel_parameterBlock(), kPixelParameterBytes);
    c.largestX = 0;
    c.largestY = 0;
    ViewportRecord& v = viewport();
    // Matches no viewport with non-negative coordinates, so the next viewportWithScreen call does
    // not return early as unchanged.
    v.x0 = v.x1 = v.y0 = v.y1 = -1;
}

void depthRange(float nearValue, float farValue) {
    viewport().depthNear = nearValue;
    viewport().depthFar = farValue;
    artSend(OP_DEPTH_RANGE, {artFloat(nearValue), artFloat(farValue)});
}

// Returns -2 when the stack is full. The message goes out only on success, so refused pushes do
// not reach the node.
int32_t pushViewport() {
    if (artState.stackDepth == kViewportStackDepth) return -2;
    artState.viewportStack[artState.stackDepth++] = viewport();
    artSend(OP_VIEWPORT_PUSH);
    return 0;
}

int32_t popViewport() {
    if (artState.stackDepth == 0) return -1;
    // Restores the whole record, depth range included, into the current context's viewport. The
    // stack is shared by all contexts, so a pop should follow in the context that pushed.
    viewport() = artState.viewportStack[--artState.stackDepth];
    artSend(OP_VIEWPORT_POP);
    return 0;
}

void getViewport(int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1) {
    const ViewportRecord& v = viewport();
    *x0 = v.x0;
    *x1 = v.x1;
    *y0 = v.y0;
    *y1 = v.y1;
}

void getDepthRange(float* nearValue, float* farValue) {
    *nearValue = viewport().depthNear;
    *farValue = viewport().depthFar;
}

}  // namespace

// Resets the records only. The live parameter block changes when a context is next selected.
void art_resetContexts() {
    for (ContextRecord& c : artState.contexts) {
        c = {};
        pixel_defaultParameters(c.pixelParameters);
    }
}

// Returns 0 on success and 1 for an invalid size, in which case no message is sent. A negative
// width asks for the default size.
int art_putScreenWith(int32_t width, int32_t height, uint16_t physicalHeight) {
    const int32_t previousX = ARTscreen_x, previousY = ARTscreen_y;
    int32_t w = width, h = height;
    if (width < 0) {
        w = artState.screenWidth;
        h = artState.screenHeight;
        std::string size;
        // sscanf leaves a value alone when its number is missing, so "1024" changes the width and
        // keeps the stored height.
        if (boardEnvironment_read("PPM_SCREEN_SIZE", size)) std::sscanf(size.c_str(), "%d %d", &w, &h);
        art_resetContexts();
    }
    if ((w & ~kVirtualBit) < 1 || h < 1) {
        nodePrint_printf("put_screen: Error, invalid screen size: %d x %d\n", w, h);
        ARTscreen_x = previousX;
        ARTscreen_y = previousY;
        return 1;
    }
    // The width is sent with its virtual bit, which the node needs, but stored without it below.
    artSend(OP_PUT_SCREEN, {artHalves(w, h), artHalves(artState.physicalWidth, physicalHeight)});
    artState.screenWidth = w & ~kVirtualBit;
    artState.screenHeight = h;
    // A width of 1280 gives a largest column of 1279.
    ARTscreen_x = artState.screenWidth - 1;
    ARTscreen_y = h - 1;
    return 0;
}

void artContexts_install(ArtEntry* t) {
    artSlot<131>(t, putScreen);
    artSlot<132>(t, screenSize);
    artSlot<133>(t, selectContext);
    artSlot<134>(t, setViewport);
    artSlot<135>(t, viewportWithScreen);
    artSlot<136>(t, releaseContext);
    artSlot<137>(t, depthRange);
    artSlot<138>(t, pushViewport);
    artSlot<139>(t, popViewport);
    artSlot<140>(t, getViewport);
    artSlot<141>(t, getDepthRange);
}
