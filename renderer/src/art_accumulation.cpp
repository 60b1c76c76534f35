// Jittered accumulation passes of the command table (slots 3-5): each pass
// shifts the projection by a fraction of a pixel, and the pixel node sums
// the passes with their weights.
#include "art_send.h"
#include "art_state.h"
#include "art_table.h"

namespace {

constexpr int OP_ACCUMULATE = 132;

// State between begin and the last passEnd. While passes is 0, passBegin and passEnd return at
// once.
struct Accumulation {
    int32_t columns = 0;
    int32_t passes = 0;   // 0: none begun
    int32_t pass = 0;     // passes ended so far
    float jitterX = 0, jitterY = 0;
    float offsetX = 0, offsetY = 0, startX = 0;
    float stepX = 0, stepY = 0;
    // Borrowed from the caller of begin, which must keep one weight per pass alive until the last
    // passEnd.
    const float* weights = nullptr;
    int32_t mode = 0;
} acc;

// Returns the number of passes to run, or 0 if none. Zero columns and rows cancel the accumulation
// and tell the node to free its sums.
int32_t begin(int32_t columns, int32_t rows, float jitterX, float jitterY, const float* weights, int32_t mode) {
    if (columns == 0 && rows == 0) {
        artSend(OP_ACCUMULATE);
        acc = {};
        return 0;
    }
    const ViewportRecord& v = artState.viewports[artState.current];
    const int32_t width = v.x1 - v.x0 + 1;
    const int32_t height = v.y1 - v.y0 + 1;
    // The steps divide by all four.
    if (columns <= 0 || rows <= 0 || width <= 0 || height <= 0) return 0;
    acc = {};
    acc.columns = columns;
    acc.passes = columns * rows;
    acc.jitterX = jitterX;
    acc.jitterY = jitterY;
    acc.stepX = 2.0f / (static_cast<float>(columns) * static_cast<float>(width));
    acc.stepY = 2.0f / (static_cast<float>(rows) * static_cast<float>(height));
    // Centres the offsets on zero. For 4 columns and a width of 100, stepX is 0.005 and the
    // offsets run -0.0075, -0.0025, 0.0025, 0.0075.
    acc.offsetX = acc.startX = static_cast<float>(1 - columns) * acc.stepX / 2.0f;
    acc.offsetY = static_cast<float>(1 - rows) * acc.stepY / 2.0f;
    acc.weights = weights;
    acc.mode = mode;
    return acc.passes;
}

void passBegin() {
    if (acc.pass >= acc.passes) return;
    float shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    shift[3] = acc.jitterX * acc.offsetX;
    shift[7] = acc.jitterY * acc.offsetY;
    artCall<92>();
    artCall<95>(shift);
}

void passEnd() {
    if (acc.passes == 0) return;
    ++acc.pass;
    acc.offsetX += acc.stepX;
    // At the end of a row of the grid, x returns to its start and y moves on.
    if (acc.pass % acc.columns == 0) {
        acc.offsetX = acc.startX;
        acc.offsetY += acc.stepY;
    }
    // pass has already been incremented, hence the index one lower.
    float weight = acc.weights != nullptr ? acc.weights[acc.pass - 1] : 0.0f;
    uint32_t pass = static_cast<uint32_t>(acc.pass), step = 1;
    // The node stores on step 0, adds on 1 and finishes on 2. The last pass is tested first, so a
    // single pass is sent as 2.
    if (acc.pass == acc.passes) {
        step = 2;
        if (acc.passes == 1) weight = 0;
    } else if (acc.pass == 1) {
        step = 0;
    }
    artSend(OP_ACCUMULATE, {pass, step, artFloat(weight), static_cast<uint32_t>(acc.mode)});
    if (acc.pass == acc.passes) acc = {};
    artCall<93>();
}

}  // namespace

void artAccumulation_install(ArtEntry* t) {
    artSlot<3>(t, begin);
    artSlot<4>(t, passBegin);
    artSlot<5>(t, passEnd);
}
