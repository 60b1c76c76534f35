// The vertex memo of a surface drawing (see pipe_vertex_memo.h): a table
// of vertices keyed by the exact bits of their object words, each holding
// its window words or the mark that it needs the usual path.
#include "pipe_vertex_memo.h"

#include "pipe_clip.h"
#include "pipe_context.h"
#include "pipe_lighting.h"
#include "pipe_matrix.h"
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
// Each key has one entry, which a newer vertex of that entry takes over:
// a surface shares a point with the cells of the next row, so about two
// rows of points are alive at a time; with this many entries few of them
// push out one another.
constexpr int kEntryBits = 12;
constexpr uint32_t kEntries = 1u << kEntryBits;

enum class Kept : uint8_t { Window, UsualPath };

struct Entry {
    uint32_t generation = 0;  // in use when it equals the table's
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

struct Memo {
    bool on = false;
    uint32_t generation = 0;
    // The format the entries were made for.
    uint16_t opcode = 0;
    int size = 0;
    std::vector<Entry> entries;
};

Memo memo;

// Starts the table afresh.
void forget() {
    memo.opcode = 0;
    if (++memo.generation == 0) {
        for (Entry& e : memo.entries) e.generation = 0;
        memo.generation = 1;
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

// The high bits of a multiplicative hash: every bit of every word moves
// them (the low bits of a product see only the low bits of its factors).
// The words are multiplied independently, so that the products overlap.
uint32_t slotOf(const float* vertex, int words) {
    static constexpr uint64_t kFactors[kMostWords] = {
        0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull, 0xd6e8feb86659fd93ull,
        0xff51afd7ed558ccdull, 0xc4ceb9fe1a85ec53ull, 0x87c37b91114253d5ull, 0x4cf5ad432745937full};
    uint64_t h = 0;
    for (int i = 0; i < words; ++i) h += (std::bit_cast<uint32_t>(vertex[i]) + 1ull) * kFactors[i];
    h ^= h >> 31;
    h *= 0x9e3779b97f4a7c15ull;
    return static_cast<uint32_t>(h >> (64 - kEntryBits));
}

// The same bits (a NaN equals itself, 0 and -0 differ).
bool sameKey(const uint32_t* key, const float* vertex, int words) {
    for (int i = 0; i < words; ++i) {
        if (key[i] != std::bit_cast<uint32_t>(vertex[i])) return false;
    }
    return true;
}

void copyWords(float* out, const float* in, int words) {
    for (int i = 0; i < words; ++i) out[i] = in[i];
}

bool finiteClip(const float* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3]);
}

// Carries count object vertices of words words along path p and files
// each under its key: its window words when it lies inside the view
// volume and has a window position, else the mark for the usual path.
void carry(const Path& p, const float* in, int count, int words, Entry* const* into) {
    float eye[kMostVertices * kMostWords], clip[kMostVertices * (kMostWords + 1)];
    float window[kMostVertices * kMostWindowWords];
    pipeNode.vertexCount = count;
    pipeNode.vertexSize = words * 4;
    if (p.normals) {
        pipe_transformPositionsNormals(in, eye);
    } else {
        pipe_transformPositions(in, eye);
    }
    if (p.light) {
        for (int i = 0; i < count; ++i) pipe_normalize(eye + i * words + 3);
        pipe_lightEach(eye, words, count, eye + 3, words);
    }
    pipe_applyProjection(eye, clip);
    if (p.kept >= 0) {
        pipe_mapToWindowPerspective(clip, window, p.kept);
    } else {
        pipe_mapToWindowSnapped(clip, window);
    }
    const int clipWords = words + 1, windowWords = pipeNode.vertexSize / 4;
    for (int i = 0; i < count; ++i) {
        Entry& e = *into[i];
        const float* c = clip + i * clipWords;
        const float* w = window + i * windowWords;
        // The mappings leave x NaN exactly when a vertex has no window
        // position.
        const bool drawable = finiteClip(c) && pipe_pointOutside(c) == 0 && !std::isnan(w[0]);
        e.kept = drawable ? Kept::Window : Kept::UsualPath;
        if (drawable) copyWords(e.window, w, windowWords);
    }
}

}  // namespace

void pipe_beginVertexMemo() {
    if (memo.entries.empty()) memo.entries.resize(kEntries);
    forget();
    memo.on = true;
}

void pipe_endVertexMemo() {
    memo.on = false;
    forget();
}

bool pipe_memoPolygon(uint16_t opcode, const float* vertices, int count, int size) {
    const int words = size / 4;
    Path p;
    if (!memo.on || count > kMostVertices || words > kMostWords || !pathOf(opcode, pipeNode.shadingType, p)) {
        return false;
    }
    if (memo.opcode != opcode || memo.size != size) {
        forget();
        memo.opcode = opcode;
        memo.size = size;
    }
    uint32_t slot[kMostVertices];
    for (int i = 0; i < count; ++i) {
        const float* v = vertices + i * words;
        slot[i] = slotOf(v, words);
        // Two vertices of one polygon wanting one entry: the usual path.
        for (int j = 0; j < i; ++j) {
            if (slot[j] == slot[i] && std::memcmp(vertices + j * words, v, static_cast<size_t>(words) * 4) != 0) {
                return false;
            }
        }
    }
    Entry* entry[kMostVertices];
    Entry* missing[kMostVertices];
    float missed[kMostVertices * kMostWords];
    int misses = 0;
    for (int i = 0; i < count; ++i) {
        const float* v = vertices + i * words;
        Entry& e = memo.entries[slot[i]];
        entry[i] = &e;
        if (e.generation == memo.generation && sameKey(e.key, v, words)) continue;
        // Claimed at once: a repeated vertex of this polygon finds it and
        // takes the words carried for the first.
        e.generation = memo.generation;
        for (int k = 0; k < words; ++k) e.key[k] = std::bit_cast<uint32_t>(v[k]);
        copyWords(missed + misses * words, v, words);
        missing[misses++] = &e;
    }
    if (misses > 0) carry(p, missed, misses, words, missing);
    for (int i = 0; i < count; ++i) {
        if (entry[i]->kept != Kept::Window) return false;
    }
    // Every vertex inside: the usual path would not clip and would map
    // each vertex to these words.
    const int windowWords = p.kept >= 0 ? words + 1 : words;
    float window[kMostVertices * kMostWindowWords];
    for (int i = 0; i < count; ++i) copyWords(window + i * windowWords, entry[i]->window, windowWords);
    pipeNode.vertexCount = count;
    pipeNode.vertexSize = windowWords * 4;
    pipe_sendFan(window, p.sendOpcode, p.planes);
    return true;
}
