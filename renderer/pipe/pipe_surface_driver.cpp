// The surface driver and its opcodes (348-376): mode, parameter range,
// sphere and patch counts, basis slots, and the drawing of spheres and
// patches as points, curves or cells through the primitive handlers.
#include "pipe_context.h"
#include "pipe_message.h"
#include "pipe_node.h"
#include "pipe_primitives.h"
#include "pipe_surface.h"
#include "pipe_vertex_memo.h"

#include <algorithm>

// Drives surface drawing: the handlers below edit the shared pipeSurface, and the two draw opcodes
// run an iterator over it. pipe_drawSurface picks points, curves or cells from the mode and pulls
// results until kSurfaceDone. Points and curves go straight to the primitive handlers, while cells
// pass through the vertex memo, which may hold them back and draw them in blocks. Counts and
// ranges must be set before a draw, since the steps and products derived from them are refreshed
// when they change.
SurfaceState pipeSurface = pipe_initialSurfaces();

namespace {

// Sets the internal-call flag for its lifetime.
struct InternalCall {
    // The flag is cleared, not restored, at the end, so these objects must not nest: an inner one
    // would end the outer one's internal call early.
    InternalCall() { pipeNode.internalCall = true; }
    ~InternalCall() { pipeNode.internalCall = false; }
    InternalCall(const InternalCall&) = delete;
    InternalCall& operator=(const InternalCall&) = delete;
};

// Keeps the vertex memo for its lifetime: nothing the vertices depend on
// changes while one surface is drawn.  What it gathered is drawn at its
// end.
struct VertexMemo {
    VertexMemo(uint16_t opcode, int size) { pipe_beginVertexMemo(opcode, size); }
    ~VertexMemo() { pipe_endVertexMemo(); }
    VertexMemo(const VertexMemo&) = delete;
    VertexMemo& operator=(const VertexMemo&) = delete;
};

void drawPoints(const SurfaceIterator& it) {
    float p[3];
    it.startFirst();
    for (int r; (r = it.nextFirst(p)) != kSurfaceDone;) {
        // A closing or pole result draws no point here, whereas drawCurves draws a line to it.
        if (r != kCurveClose) pipe_surfacePoint(p);
    }
}

void drawCurves(void (*start)(), int (*next)(float*)) {
    float p[3];
    start();
    for (int r; (r = next(p)) != kSurfaceDone;) {
        if (r == kCurveStart) {
            pipe_moveTo(p);
        } else {
            pipe_drawTo(p);
        }
    }
}

// The mode picks the parameters and the shading type the normals. Mode 4 with shading type 0, for
// example, gives opcode 240 and 3 + 2 = 5 words, so vertices of 20 bytes.
void drawCells(const SurfaceIterator& it) {
    const bool parameters = pipeSurface.mode == 4;
    const bool normals = pipeNode.shadingType >= 2;
    const uint16_t opcode = parameters ? (normals ? 244 : 240) : (normals ? 236 : 232);
    const int words = 3 + (normals ? 3 : 0) + (parameters ? 2 : 0);
    const VertexMemo memo(opcode, words * 4);
    // Positions, normals and parameters lead the corner: the words of the
    // formats but 240 (no normals) are where it holds them.
    const bool packed = parameters && !normals;
    float corners[4 * kCornerWords], vertices[4 * kCornerWords];
    const float* vertex[4];
    int places[4];
    it.startCells();
    for (int r; (r = it.nextCell(corners)) != kSurfaceDone;) {
        static constexpr int kQuad[] = {0, 1, 2, 3}, kFirst[] = {0, 1, 2}, kLast[] = {0, 2, 3};
        const int* order = r == kCellQuad ? kQuad : r == kCellTriangleFirst ? kFirst : kLast;
        const int count = r == kCellQuad ? 4 : 3;
        for (int i = 0; i < count; ++i) {
            const float* q = corners + order[i] * kCornerWords;
            // Places follow the same reordering as the corners, so each vertex stays paired with
            // its own grid place; a kLast triangle takes entries 0, 2 and 3 of both.
            places[i] = pipeSurface.places[order[i]];
            vertex[i] = q;
            if (packed) {
                float* v = vertices + i * kCornerWords;
                std::copy(q, q + 3, v);
                // Closes the gap of the unused normal: u v move from words 6 and 7 to words 3 and
                // 4.
                std::copy(q + 6, q + 8, v + 3);
                vertex[i] = v;
            }
        }
        // The memo copies the words before it returns, so corners and vertices can be refilled for
        // the next cell.
        pipe_memoPolygon(vertex, places, count);
    }
}

// A word above 0x7fffffff turns negative here and then fails the lower bound of countFits.
int countWord(int i) { return static_cast<int>(pipeMessage_word(i)); }
bool countFits(int count, int least) { return count >= least && count <= kMaxSurfaceCount; }
bool slotFits(uint32_t slot) { return slot < static_cast<uint32_t>(kBasisSlots); }

void setMode() { pipeSurface.mode = pipeMessage_word(0); }

void setRange() {
    SurfaceState& s = pipeSurface;
    s.ua = pipeMessage_float(0);
    s.ub = pipeMessage_float(1);
    s.va = pipeMessage_float(2);
    s.vb = pipeMessage_float(3);
    pipe_sphereSteps(pipeSurface);
}

void setSphereCounts() {
    const int n = countWord(0), m = countWord(1);
    // Both counts are tested before either is stored, so a refused message leaves the old pair and
    // its steps intact.
    if (!countFits(n, 1) || !countFits(m, 2)) return;
    pipeSurface.n = n;
    pipeSurface.m = m;
    pipe_sphereSteps(pipeSurface);
}

void setPatchCounts() {
    const int nu = countWord(0), nv = countWord(1);
    if (!countFits(nu, 2) || !countFits(nv, 2)) return;
    pipeSurface.nu = nu;
    pipeSurface.nv = nv;
    pipe_patchProducts(pipeSurface);
}

void defineBasis() {
    const uint32_t slot = pipeMessage_word(0);
    if (!slotFits(slot)) return;
    for (int i = 0; i < 16; ++i) pipeSurface.basis[slot].m[i] = pipeMessage_float(1 + i);
    pipeSurface.selected = static_cast<int>(slot);
}

// The second word (the basis for v) is not used: one basis serves both.
void selectBasis() {
    const uint32_t slot = pipeMessage_word(0);
    if (!slotFits(slot)) return;
    pipeSurface.selected = static_cast<int>(slot);
    pipe_patchProducts(pipeSurface);
}

void drawSphere() { pipe_drawSurface(pipe_sphereIterator); }

void drawPatch() {
    // The 48 words are three 4x4 geometry matrices, for x, y and z. A shorter message draws
    // nothing and leaves the tables as they were.
    if (nodeMessage.wordCount < 48) return;
    float g[48];
    for (int i = 0; i < 48; ++i) g[i] = pipeMessage_float(i);
    pipe_patchTables(g);
    pipe_drawSurface(pipe_patchIterator);
}

}  // namespace

void pipe_surfacePoint(const float* point) { pipe_drawPoint(point); }

void pipe_drawSurface(const SurfaceIterator& iterator) {
    pipeSurface.iterator = &iterator;
    if (pipeNode.current == nullptr) return;
    // Declared before the switch so that it outlives the memo in drawCells, whose destructor still
    // draws the last gathered block under the flag.
    const InternalCall flag;
    switch (pipeSurface.mode) {
    case 1: drawPoints(iterator); break;
    case 2:
        drawCurves(iterator.startFirst, iterator.nextFirst);
        drawCurves(iterator.startSecond, iterator.nextSecond);
        break;
    default: drawCells(iterator); break;
    }
}

// Opcodes are multiples of 4 and the table is indexed by opcode / 4, so it needs at least 95
// entries.
void pipe_installSurfaceHandlers(PipeHandler* table) {
    table[348 / 4] = setMode;
    table[352 / 4] = setRange;
    table[356 / 4] = setSphereCounts;
    table[360 / 4] = setPatchCounts;
    table[364 / 4] = defineBasis;
    table[368 / 4] = selectBasis;
    table[372 / 4] = drawSphere;
    table[376 / 4] = drawPatch;
}
