// The vertex memo of a surface drawing (see pipe_vertex_memo.h): a table
// of vertices indexed by grid place, each keeping the exact bits of its
// object words and its window words or the mark that it needs the usual
// path, and the block of gathered cells with the vertices new to it.
#include "pipe_vertex_memo.h"

#include "pipe_clip.h"
#include "pipe_context.h"
#include "pipe_lighting.h"
#include "pipe_matrix.h"
#include "pipe_primitives.h"
#include "pipe_setup.h"
#include "pipe_surface.h"
#include "pipe_transform.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Surface cells have three or four corners of at most eight words; the
// window words gain one (1/w) on the perspective mapping.
constexpr int kMostVertices = 4;
constexpr int kMostWords = kCornerWords;
constexpr int kMostWindowWords = kMostWords + 1;
// Places are taken modulo the table: the two rows of points the cells use
// at a time never share an entry.
constexpr int kEntryBits = 12;
constexpr uint32_t kEntries = 1u << kEntryBits;
static_assert(kEntries >= 2 * (kMaxSurfaceCount + 1));
// Cells gathered before the vertices new to them are carried together.
constexpr int kBlockCells = 128;
constexpr int kBlockVertices = kBlockCells * kMostVertices;

enum class Kept : uint8_t { Window, UsualPath };

struct Entry {
    uint32_t generation = 0;  // holds a vertex when it equals the memo's
    uint32_t block = 0;       // a gathered cell uses it when it equals the memo's
    Kept kept = Kept::Window;
    uint32_t key[kMostWords];
    float window[kMostWindowWords];
};

// How the polygons of one format and shading type go vertex by vertex:
// transform (with normals or not), lighting or not, projection, and
// window mapping as the set-up of sendOpcode wants.
struct Path {
    bool normals = false;
    bool light = false;
    uint16_t sendOpcode = 0;
    int planes = 0;
    int kept = -1;  // words the perspective mapping keeps, -1 snapped
};

struct Cell {
    int count = 0;
    Entry* corner[kMostVertices]{};
};

struct Memo {
    bool gathering = false;
    Path path;
    uint16_t opcode = 0;
    int words = 0;
    uint32_t generation = 0, block = 0;
    std::vector<Entry> entries;
    // The block: its cells; the vertices new to it, with the entries that
    // take their words; spare entries for points whose place another point
    // of the block holds.
    std::vector<Cell> cells;
    int cellCount = 0;
    std::vector<float> carriedIn;
    std::vector<Entry*> carriedTo;
    int carriedCount = 0;
    std::vector<Entry> spare;
    int spareCount = 0;
    // Work arrays of the carry: eye, clip and window words.
    std::vector<float> eye, clip, window;
};

Memo memo;

// A stamp moved on; at the wrap every entry's stamp is cleared first.
void advance(uint32_t& stamp, uint32_t Entry::*field) {
    if (++stamp == 0) {
        for (Entry& e : memo.entries) e.*field = 0;
        stamp = 1;
    }
}

// The path of a cell format (232-244) under shading type, false for the
// polygons that need their face (a face normal, culling or two-sided
// flipping).
bool pathOf(uint16_t opcode, int type, Path& p) {
    if (pipeNode.cullOn || pipeNode.twoSidedOn) return false;
    const bool withNormals = opcode == 236 || opcode == 244;
    const bool textured = opcode == 244;
    if (type == 0) {
        p.normals = withNormals;
        p.sendOpcode = textured ? 288 : 280;
        return true;
    }
    if (type == 2 && withNormals) {
        p.normals = true;
        p.light = true;
        p.sendOpcode = textured ? 324 : 308;
        p.planes = textured ? 6 : 3;
        p.kept = textured ? 3 : -1;
        return true;
    }
    return false;
}

// The same bits (a NaN equals itself, 0 and -0 differ).
template <int Words>
bool sameKey(const uint32_t* key, const float* vertex) {
    return std::memcmp(key, vertex, Words * sizeof(float)) == 0;
}

void copyWords(float* out, const float* in, int words) {
    for (int i = 0; i < words; ++i) out[i] = in[i];
}

bool finiteClip(const float* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3]);
}

// The entry of vertex v (Words words) at place, claimed for the block: the
// one that holds v already, or one that takes v, which is then to be
// carried.
template <int Words>
Entry* entryOf(const float* v, int place) {
    Entry* e = &memo.entries[static_cast<uint32_t>(place) & (kEntries - 1)];
    const bool held = e->generation == memo.generation;
    if (held && sameKey<Words>(e->key, v)) {
        e->block = memo.block;
        return e;
    }
    if (held && e->block == memo.block) {
        e = &memo.spare[memo.spareCount++];
    } else {
        e->generation = memo.generation;
        e->block = memo.block;
    }
    float* in = memo.carriedIn.data() + memo.carriedCount * Words;
    for (int k = 0; k < Words; ++k) {
        e->key[k] = std::bit_cast<uint32_t>(v[k]);
        in[k] = v[k];
    }
    memo.carriedTo[memo.carriedCount++] = e;
    return e;
}

template <int Words>
void gather(const float* const* vertices, const int* places, int count, Cell& cell) {
    for (int i = 0; i < count; ++i) cell.corner[i] = entryOf<Words>(vertices[i], places[i]);
}

// Carries the block's new vertices along the path and files each in its
// entry: its window words when it lies inside the view volume and has a
// window position, else the mark for the usual path.
void carry() {
    const Path& p = memo.path;
    const int count = memo.carriedCount, words = memo.words;
    float* eye = memo.eye.data();
    float* clip = memo.clip.data();
    float* window = memo.window.data();
    pipeNode.vertexCount = count;
    pipeNode.vertexSize = words * 4;
    if (p.normals) {
        pipe_transformPositionsNormals(memo.carriedIn.data(), eye);
    } else {
        pipe_transformPositions(memo.carriedIn.data(), eye);
    }
    if (p.light) pipe_lightInPlace(eye, words, count);
    pipe_applyProjection(eye, clip);
    if (p.kept >= 0) {
        pipe_mapToWindowPerspective(clip, window, p.kept);
    } else {
        pipe_mapToWindowSnapped(clip, window);
    }
    const int clipWords = words + 1, windowWords = pipeNode.vertexSize / 4;
    for (int i = 0; i < count; ++i) {
        Entry& e = *memo.carriedTo[i];
        const float* c = clip + i * clipWords;
        const float* w = window + i * windowWords;
        // The mappings leave x NaN exactly when a vertex has no window
        // position.
        const bool drawable = finiteClip(c) && pipe_pointOutside(c) == 0 && !std::isnan(w[0]);
        e.kept = drawable ? Kept::Window : Kept::UsualPath;
        if (drawable) copyWords(e.window, w, windowWords);
    }
}

// The object words of a gathered cell, back from its entries' keys.
void objectWords(const Cell& cell, float* out) {
    for (int i = 0; i < cell.count; ++i) {
        const uint32_t* key = cell.corner[i]->key;
        for (int k = 0; k < memo.words; ++k) out[i * memo.words + k] = std::bit_cast<float>(key[k]);
    }
}

// Carries the block and draws its cells in order: those of memorised
// vertices straight to the set-up (every vertex inside, so the usual path
// would not clip and would map each vertex to these words), the others
// through the polygon handler.
void drawBlock() {
    if (memo.carriedCount > 0) carry();
    const int words = memo.words;
    const int windowWords = memo.path.kept >= 0 ? words + 1 : words;
    float vertices[kMostVertices * kMostWindowWords + kMostWindowWords];
    for (int c = 0; c < memo.cellCount; ++c) {
        const Cell& cell = memo.cells[c];
        bool memorised = true;
        for (int i = 0; i < cell.count; ++i) memorised = memorised && cell.corner[i]->kept == Kept::Window;
        if (memorised) {
            // Whole entries' words, each next one over the words past the
            // last: one fixed-size copy a vertex.
            for (int i = 0; i < cell.count; ++i) {
                std::memcpy(vertices + i * windowWords, cell.corner[i]->window, sizeof cell.corner[i]->window);
            }
            pipeNode.vertexCount = cell.count;
            pipeNode.vertexSize = windowWords * 4;
            pipe_sendFan(vertices, memo.path.sendOpcode, memo.path.planes);
        } else {
            objectWords(cell, vertices);
            pipe_drawPolygon(memo.opcode, vertices, cell.count, words * 4);
        }
    }
    memo.cellCount = memo.carriedCount = memo.spareCount = 0;
    advance(memo.block, &Entry::block);
}

}  // namespace

void pipe_beginVertexMemo(uint16_t opcode, int size) {
    if (memo.entries.empty()) {
        memo.entries.resize(kEntries);
        memo.cells.resize(kBlockCells);
        memo.carriedIn.resize(kBlockVertices * kMostWords);
        memo.carriedTo.resize(kBlockVertices);
        memo.spare.resize(kBlockVertices);
        for (std::vector<float>* v : {&memo.eye, &memo.clip, &memo.window}) v->resize(kBlockVertices * kMostWindowWords);
    }
    memo.cellCount = memo.carriedCount = memo.spareCount = 0;
    advance(memo.generation, &Entry::generation);
    advance(memo.block, &Entry::block);
    memo.opcode = opcode;
    memo.words = size / 4;
    memo.path = Path{};
    const bool cellWords = memo.words == 3 || memo.words == 5 || memo.words == 6 || memo.words == kMostWords;
    memo.gathering = cellWords && pathOf(opcode, pipeNode.shadingType, memo.path);
}

void pipe_endVertexMemo() {
    if (memo.gathering) drawBlock();
    memo.gathering = false;
}

void pipe_memoPolygon(const float* const* vertices, const int* places, int count) {
    const int words = memo.words;
    if (count < 3 || count > kMostVertices) return;
    if (!memo.gathering) {
        float packed[kMostVertices * kMostWords];
        for (int i = 0; i < count; ++i) copyWords(packed + i * words, vertices[i], words);
        pipe_drawPolygon(memo.opcode, packed, count, words * 4);
        return;
    }
    if (memo.cellCount == kBlockCells) drawBlock();
    Cell& cell = memo.cells[memo.cellCount++];
    cell.count = count;
    switch (words) {
    case 3: gather<3>(vertices, places, count, cell); break;
    case 5: gather<5>(vertices, places, count, cell); break;
    case 6: gather<6>(vertices, places, count, cell); break;
    default: gather<kMostWords>(vertices, places, count, cell); break;
    }
}
