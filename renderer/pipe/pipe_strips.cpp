// Strips and meshes: mesh kind (664), vertex-format flags (668), strips
// and first mesh rows (672) and further mesh rows (676), drawn as triangle
// or quadrilateral strips by the unlit, facet-lit or vertex-lit routine.
#include "pipe_clip.h"
#include "pipe_context.h"
#include "pipe_lighting.h"
#include "pipe_matrix.h"
#include "pipe_message.h"
#include "pipe_node.h"
#include "pipe_primitives.h"
#include "pipe_setup.h"
#include "pipe_transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kFormatCarried = 1u << 0;
constexpr uint32_t kFormatNormals = 1u << 1;
constexpr uint32_t kFormatColours = 1u << 2;

// A message holds at most this many vertices (3 words each), a mesh row
// pair twice as many.
constexpr int kMaxStripVertices = 2 * kPipeWorkWords / 3;

float messageVertices[kPipeWorkWords];
float stripArray[2 * kPipeWorkWords];      // eye space, as received
float currentRow[kPipeWorkWords];
float previousRow[kPipeWorkWords];
float compactArray[2 * kPipeWorkWords];    // the words the routine sends
float projectedArray[2 * kPipeWorkWords];  // compactArray in clip space
float windowArray[2 * kPipeWorkWords];     // projectedArray mapped
bool vertexInside[kMaxStripVertices];
float elementA[kPipeWorkWords];
float elementB[kPipeWorkWords];
float elementColour[kMaxStripVertices][3];
bool elementDrawn[kMaxStripVertices];
bool elementFlipped[kMaxStripVertices];
int previousRowSize = 0;

enum class Routine { Unlit, FacetLit, VertexLit };

// Where the words of a received vertex lie.
struct Layout {
    int words;    // of the received vertex
    int normal;   // -1 when none
    int colour;   // -1 when none
    int carried;  // -1 when none
};

Layout layoutOf(uint32_t format, int words) {
    Layout l{words, -1, -1, -1};
    int at = 3;
    if ((format & kFormatNormals) != 0) { l.normal = at; at += 3; }
    if ((format & kFormatColours) != 0) { l.colour = at; at += 3; }
    if ((format & kFormatCarried) != 0) l.carried = at;
    return l;
}

int formatBytes(uint32_t format) {
    return 4 * (3 + ((format & kFormatNormals) ? 3 : 0) + ((format & kFormatColours) ? 3 : 0) +
                ((format & kFormatCarried) ? 2 : 0));
}

Routine routineFor(int type, uint32_t format) {
    if (type == 0 || (type == 2 && (format & kFormatColours) != 0)) return Routine::Unlit;
    // A strip without normals has nothing to light per vertex.
    if (type == 1 || (format & kFormatNormals) == 0) return Routine::FacetLit;
    return Routine::VertexLit;
}

// The opcode and planes of an element.
void opcodeFor(Routine r, uint32_t format, uint16_t& opcode, int& planes) {
    const bool carried = (format & kFormatCarried) != 0;
    if (r == Routine::VertexLit || (r == Routine::Unlit && (format & kFormatColours) != 0)) {
        opcode = carried ? 316 : 308;
        planes = carried ? 5 : 3;
    } else {
        opcode = carried ? 288 : 280;
        planes = carried ? 2 : 0;
    }
}

// Words of a compact vertex of routine r.
int compactWords(Routine r, uint32_t format) {
    int w = 3;
    if (r == Routine::VertexLit || (r == Routine::Unlit && (format & kFormatColours) != 0)) w += 3;
    if ((format & kFormatCarried) != 0) w += 2;
    return w;
}

// Builds the compact vertex of received vertex v: position, then the lit
// colour (vertex-lit: normal normalised and lit), the colour x 255
// (unlit with colours) or nothing, then the carried words.
void compactVertex(Routine r, const Layout& l, const float* v, float* out, bool flip) {
    std::copy(v, v + 3, out);
    int at = 3;
    if (r == Routine::VertexLit) {
        float n[3] = {v[l.normal], v[l.normal + 1], v[l.normal + 2]};
        if (flip) for (float& c : n) c = -c;
        pipe_normalize(n);
        pipe_lightPoint(n, v, out + 3);
        at = 6;
    } else if (r == Routine::Unlit && l.colour >= 0) {
        for (int c = 0; c < 3; ++c) out[3 + c] = v[l.colour + c] * 255.0f;
        at = 6;
    }
    if (l.carried >= 0) std::copy(v + l.carried, v + l.carried + 2, out + at);
}

// First vertex of element e and its vertex count.
int elementFirst(int e, bool triangles) { return triangles ? e : 2 * e; }

// Clips, maps and sends the element held in a (node-wide count, size).
void sendElement(float* a, float* b, uint16_t opcode, int planes, const float* colour) {
    pipe_needsClip(a, b, kPipeWorkWords / (pipeNode.vertexSize / 4));
    if (pipeNode.vertexCount < 3) return;
    if (colour != nullptr) pipeMessage_forwardFloats(172, 3, colour);
    if (pipe_mapToWindowSnapped(a, b) != 0) return;
    pipe_sendFan(b, opcode, planes);
}

void drawStrip(const float* eye, int n, int size, bool triangles) {
    const uint32_t format = pipeNode.vertexFormat;
    const int type = pipeNode.shadingType;
    if (type < 0 || type > 3 || n < 3) return;
    const int elements = triangles ? n - 2 : (n - 2) / 2;
    const int per = triangles ? 3 : 4;
    if (elements <= 0 || elements > kMaxStripVertices) return;
    const Layout l = layoutOf(format, size / 4);
    const Routine r = routineFor(type, format);
    const int cw = compactWords(r, format);
    if (static_cast<int64_t>(n) * (cw + 1) > 2 * kPipeWorkWords) return;
    uint16_t opcode;
    int planes;
    opcodeFor(r, format, opcode, planes);
    const bool perElement = r == Routine::VertexLit && pipeNode.twoSidedOn && !pipeNode.cullOn;
    const bool facing = pipeNode.cullOn || r == Routine::FacetLit || perElement;

    // Facing and facet colours, alternating the face-normal formula.
    const bool savedFormula = pipeNode.secondFaceFormula;
    const bool startSecond = pipeNode.faceFormulaWord != 0;
    for (int e = 0; e < elements; ++e) {
        elementDrawn[e] = true;
        if (!facing) continue;
        const float* v = eye + elementFirst(e, triangles) * l.words;
        pipeNode.secondFaceFormula = triangles ? startSecond != ((e & 1) != 0) : startSecond;
        float f[3];
        pipe_faceNormal(v, v + l.words, v + 2 * l.words, f);
        const bool back = pipe_isBackFacing(f, v);
        if (pipeNode.cullOn && back) {
            elementDrawn[e] = false;
            continue;
        }
        if (r == Routine::FacetLit) {
            if (pipe_normalize(f) == 0.0f) {
                elementDrawn[e] = false;
                continue;
            }
            if (pipeNode.twoSidedOn && !pipeNode.cullOn && back) for (float& c : f) c = -c;
            pipe_lightPoint(f, v, elementColour[e]);
        } else if (perElement) {
            elementFlipped[e] = back;
        }
    }
    pipeNode.secondFaceFormula = savedFormula;

    if (perElement) {
        for (int e = 0; e < elements; ++e) {
            if (!elementDrawn[e]) continue;
            const bool flip = elementFlipped[e];
            const float* v = eye + elementFirst(e, triangles) * l.words;
            for (int i = 0; i < per; ++i) compactVertex(r, l, v + i * l.words, elementA + i * cw, flip);
            pipeNode.vertexCount = per;
            pipeNode.vertexSize = cw * 4;
            pipe_projectAndSend(elementA, elementB, opcode, planes, -1, nullptr);
        }
        return;
    }

    const float* compact = compactArray;
    if (r == Routine::VertexLit) {
        // Each normal goes where its colour will be, and is lit there.
        for (int i = 0; i < n; ++i) {
            const float* v = eye + i * l.words;
            float* p = compactArray + i * cw;
            std::copy(v, v + 3, p);
            std::copy(v + l.normal, v + l.normal + 3, p + 3);
            if (l.carried >= 0) std::copy(v + l.carried, v + l.carried + 2, p + 6);
        }
        pipe_lightInPlace(compactArray, cw, n);
    } else if (!(r == Routine::Unlit && l.normal < 0 && l.colour < 0 && l.words == cw)) {
        for (int i = 0; i < n; ++i) compactVertex(r, l, eye + i * l.words, compactArray + i * cw, false);
    } else {
        // Unlit vertices without normals or colours are compact as received.
        compact = eye;
    }
    pipeNode.vertexCount = n;
    pipeNode.vertexSize = cw * 4;
    pipe_applyProjection(compact, projectedArray);
    const int pw = cw + 1;
    // Every vertex is mapped once; elements with a vertex outside the clip
    // volume (or not finite) are clipped and mapped on their own.
    for (int i = 0; i < n; ++i) {
        const float* v = projectedArray + i * pw;
        vertexInside[i] = std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3]) &&
                          pipe_pointOutside(v) == 0;
    }
    pipeNode.vertexCount = n;
    pipeNode.vertexSize = pw * 4;
    pipe_mapToWindowSnapped(projectedArray, windowArray);
    // Triangles are set up a block at a time; the set-ups of those that
    // are clipped go unused.
    const bool depth = pipe_triangleHasDepth(opcode);
    uint32_t block[kPipeStripBlock][kPipeTriangleSetupWords];
    int blockWords[kPipeStripBlock];
    for (int e0 = 0; e0 < elements; e0 += kPipeStripBlock) {
        const int count = std::min(kPipeStripBlock, elements - e0);
        if (triangles) pipe_setupStripTriangles(windowArray + e0 * cw, cw, count, planes, depth, block, blockWords);
        for (int e = e0; e < e0 + count; ++e) {
            if (!elementDrawn[e]) continue;
            const int first = elementFirst(e, triangles);
            const float* colour = r == Routine::FacetLit ? elementColour[e] : nullptr;
            if (std::all_of(vertexInside + first, vertexInside + first + per, [](bool inside) { return inside; })) {
                if (colour != nullptr) pipeMessage_forwardFloats(172, 3, colour);
                if (triangles) {
                    if (const int words = blockWords[e - e0]) pipeMessage_send(opcode, words, block[e - e0]);
                    continue;
                }
                pipeNode.vertexCount = per;
                pipeNode.vertexSize = cw * 4;
                pipe_sendFan(windowArray + first * cw, opcode, planes);
                continue;
            }
            const float* v = projectedArray + first * pw;
            std::copy(v, v + per * pw, elementA);
            pipeNode.vertexCount = per;
            pipeNode.vertexSize = pw * 4;
            sendElement(elementA, elementB, opcode, planes, colour);
        }
    }
}

// Reads the vertex array of a 672 or 676 message into eye space in out;
// false when the header does not fit the message or the format.
bool readRow(float* out, int& count, int& size) {
    if (pipeNode.current == nullptr) return false;
    if (!pipe_checkVertexArray(pipeMessage_word(0), nodeMessage.wordCount * 4, formatBytes(pipeNode.vertexFormat),
                               count, size)) {
        return false;
    }
    const int n = count * size / 4;
    if (n > kPipeWorkWords) return false;
    std::memcpy(messageVertices, nodeMessage.words + 1, static_cast<size_t>(n) * 4);
    pipeNode.vertexCount = count;
    pipeNode.vertexSize = size;
    if ((pipeNode.vertexFormat & kFormatNormals) != 0) {
        pipe_transformPositionsNormals(messageVertices, out);
    } else {
        pipe_transformPositions(messageVertices, out);
    }
    return true;
}

bool meshRows() { return pipeNode.meshKind == 2 || pipeNode.meshKind == 3; }

void stripData() {
    int count = 0, size = 0;
    if (!readRow(meshRows() ? previousRow : stripArray, count, size)) return;
    if (meshRows()) {
        pipeNode.previousRowCount = count;
        previousRowSize = size;
        return;
    }
    drawStrip(stripArray, count, size, pipeNode.meshKind == 0);
}

void meshRow() {
    int count = 0, size = 0;
    if (!readRow(currentRow, count, size)) return;
    const int w = size / 4;
    if (size == previousRowSize) {
        const int m = std::min(count, pipeNode.previousRowCount);
        const bool triangles = pipeNode.meshKind == 2;
        float* out = stripArray;
        auto put = [&](const float* row, int i) { out = std::copy(row + i * w, row + (i + 1) * w, out); };
        if (triangles) {
            for (int i = 0; i < m; ++i) {
                put(previousRow, i);
                put(currentRow, i);
            }
        } else {
            for (int i = 0; i < m; i += 2) {
                const int last = std::min(i + 2, m);
                for (int j = i; j < last; ++j) put(currentRow, j);
                for (int j = i; j < last; ++j) put(previousRow, j);
            }
        }
        drawStrip(stripArray, 2 * m, size, triangles);
    }
    std::copy(currentRow, currentRow + count * w, previousRow);
    pipeNode.previousRowCount = count;
    previousRowSize = size;
}

void setMeshKind() { pipeNode.meshKind = pipeMessage_word(0); }
void setVertexFormat() { pipeNode.vertexFormat = pipeMessage_word(0); }

}  // namespace

void pipe_installStripHandlers(PipeHandler* table) {
    table[664 / 4] = setMeshKind;
    table[668 / 4] = setVertexFormat;
    table[672 / 4] = stripData;
    table[676 / 4] = meshRow;
}
