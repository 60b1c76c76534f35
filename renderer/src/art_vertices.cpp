// Vertex arrays, strips, mesh rows and buffered polygons of the command
// table (slots 8-11, 29-33, 43-47, 55).  A message that would not fit the
// channel is refused whole.
#include "art_send.h"
#include "art_state.h"
#include "art_table.h"
#include "node_link.h"

#include <array>
#include <cstring>

namespace {

enum : int {
    OP_MESH_KIND = 664,
    OP_STRIP_FORMAT = 668,
    OP_STRIP = 672,
    OP_MESH_ROW = 676,
};

// The kept strip for the mesh rows that follow it.
int32_t stripFormat = 0;
int32_t stripCount = 0;

// Sends count elements of elementWords words each as one array message:
// {count low, element bytes high} and the elements.
void sendArray(int opcode, int32_t count, int elementWords, const float* vertices) {
    if (count < 0 || count > (kChannelBytes - 4) / (elementWords * 4)) return;
    uint32_t* words = artReserve(opcode, count * elementWords * 4 + 4);
    if (words == nullptr) return;
    words[0] = artHalves(count, elementWords * 4);
    if (count > 0) std::memcpy(words + 1, vertices, static_cast<size_t>(count) * elementWords * 4);
    artSendReserved();
}

// Words per vertex of a format: 3, 5, 6 or 8.
int formatWords(int32_t format) { return 6 + ((format & 1) != 0 ? 2 : 0) - ((format & 6) == 0 ? 3 : 0); }

void vertexArray(int32_t count, int32_t format, const float* vertices, int32_t opcode) {
    sendArray(opcode, count, formatWords(format), vertices);
}

void strip(int32_t count, int32_t format, const float* vertices) {
    stripFormat = format;
    stripCount = count;
    artSend(OP_STRIP_FORMAT, {static_cast<uint32_t>(format)});
    vertexArray(count, format, vertices, OP_STRIP);
}

void meshRow(const float* vertices) { vertexArray(stripCount, stripFormat, vertices, OP_MESH_ROW); }

void meshKind(int32_t kind) {
    artState.meshKind = kind;
    artSend(OP_MESH_KIND, {static_cast<uint32_t>(kind)});
}

template <int Opcode, int Bytes>
void fixedArray(int32_t count, const float* vertices) {
    sendArray(Opcode, count, Bytes / 4, vertices);
}

// The polygon being buffered: its vertices by size (room for at least 1024
// vertices of 8 words), sent as a fan at its end.
struct PolygonKind {
    int words;
    int opcode;  // the three-vertex array that carries one triangle
};
constexpr std::array<PolygonKind, 4> kPolygonKinds = {{{6, 236}, {8, 244}, {3, 232}, {5, 240}}};
constexpr int kPolygonVertices = 1024;

struct PolygonBuffer {
    std::array<uint32_t, kPolygonVertices * 8> words{};
    int vertices = 0;
};
std::array<PolygonBuffer, 4> polygon;
bool polygonOverflow = false;

template <int Kind>
void bufferVertex(const float* vertex) {
    PolygonBuffer& b = polygon[Kind];
    const int w = kPolygonKinds[Kind].words;
    if (b.vertices == kPolygonVertices) {
        polygonOverflow = true;
        return;
    }
    std::memcpy(b.words.data() + static_cast<size_t>(b.vertices) * w, vertex, static_cast<size_t>(w) * 4);
    ++b.vertices;
}

void polygonEnd() {
    if (!polygonOverflow) {
        for (size_t kind = 0; kind < kPolygonKinds.size(); ++kind) {
            const PolygonBuffer& b = polygon[kind];
            if (b.vertices == 0) continue;
            const int w = kPolygonKinds[kind].words;
            for (int i = 1; i + 1 < b.vertices; ++i) {
                uint32_t* words = artReserve(kPolygonKinds[kind].opcode, 3 * w * 4 + 4);
                if (words == nullptr) break;
                words[0] = artHalves(3, w * 4);
                std::memcpy(words + 1, b.words.data(), static_cast<size_t>(w) * 4);
                std::memcpy(words + 1 + w, b.words.data() + static_cast<size_t>(i) * w, static_cast<size_t>(2 * w) * 4);
                artSendReserved();
            }
            break;
        }
    }
    for (PolygonBuffer& b : polygon) b.vertices = 0;
    polygonOverflow = false;
}

}  // namespace

void artVertices_install(ArtEntry* t) {
    artSlot<8>(t, meshKind);
    artSlot<9>(t, vertexArray);
    artSlot<10>(t, strip);
    artSlot<11>(t, meshRow);
    artSlot<29>(t, fixedArray<232, 12>);
    artSlot<30>(t, fixedArray<236, 24>);
    artSlot<31>(t, fixedArray<240, 20>);
    artSlot<32>(t, fixedArray<244, 32>);
    artSlot<33>(t, fixedArray<248, 24>);
    artSlot<55>(t, fixedArray<252, 16>);
    artSlot<43>(t, bufferVertex<2>);
    artSlot<44>(t, bufferVertex<3>);
    artSlot<45>(t, bufferVertex<0>);
    artSlot<46>(t, bufferVertex<1>);
    artSlot<47>(t, polygonEnd);
}
