// The primitive handlers: shading mode (176), points (200), polyline moves
// and draws (224, 228) and polygons of the six vertex formats (232-252),
// each taken through the model-view transform, lighting or culling,
// projection, clipping and window mapping to the set-up messages.
#include "pipe_primitives.h"

#include "pipe_clip.h"
#include "pipe_context.h"
#include "pipe_lighting.h"
#include "pipe_matrix.h"
#include "pipe_message.h"
#include "pipe_node.h"
#include "pipe_setup.h"
#include "pipe_transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The two polygon arrays and the copy of the message's vertices.
float polygonA[kPipeWorkWords];
// The drawing paths use A and B in turn as source and destination; after widen has moved the
// polygon into b, a becomes the work buffer, so the pair is passed on swapped.
float polygonB[kPipeWorkWords];
float messageVertices[kPipeWorkWords];

constexpr uint16_t kFlatColourOpcode = 172;
constexpr uint16_t kShadingModeOpcode = 176;
constexpr uint16_t kPointOpcode = 200;
constexpr uint16_t kTangentOpcode = 716;
constexpr uint16_t kModeExtrasOpcode = 720;

// Most words the paths add to a vertex: projection, inserted normal or
// colour and the appended eye position, with room to spare.
constexpr int kInsertedWords = 10;
// Vertices pipe_drawPolygon reserves beyond the polygon's own count; cutting a convex polygon by
// one plane adds at most one vertex.
constexpr int kClipExtraVertices = 6;

// Follows the node-wide vertex size, so the result changes as soon as widen or the projection has
// run; take it before such a call if the old stride is still needed.
int words() { return pipeNode.vertexSize / 4; }

// Copies every vertex of in to out with add empty words at word at and,
// when appendEye, the eye position x y z at the end; the node-wide size
// follows.
void widen(const float* in, float* out, int at, int add, bool appendEye) {
    // For format 232 with add 3 and the eye position, w = 3 gives nw = 9: x y z, three zero words,
    // then x y z again. The stride grows, so in and out must be different buffers.
    const int w = words();
    const int nw = w + add + (appendEye ? 3 : 0);
    for (int i = 0; i < pipeNode.vertexCount; ++i, in += w, out += nw) {
        std::copy(in, in + at, out);
        std::fill(out + at, out + at + add, 0.0f);
        std::copy(in + at, in + w, out + at + add);
        if (appendEye) std::copy(in, in + 3, out + w + add);
    }
    // Set only after the copy; from here on words() describes out and no longer in.
    pipeNode.vertexSize = nw * 4;
}

// Writes three words at word at of every vertex.
void fillWords(float* v, int at, const float* value) {
    // Uses the current node-wide stride, so when words were inserted this must follow widen.
    const int w = words();
    for (int i = 0; i < pipeNode.vertexCount; ++i, v += w) std::copy(value, value + 3, v + at);
}

void scaleWords(float* v, int at, int count, float factor) {
    const int w = words();
    for (int i = 0; i < pipeNode.vertexCount; ++i, v += w) {
        for (int j = at; j < at + count; ++j) v[j] *= factor;
    }
}

// The face normal of the polygon for the paths that insert it: the given
// one (opcode 612) or the computed one, unit length; false when it has
// none.
bool unitFaceNormal(const float* v, float* out) {
    // Needs at least three vertices, because the computed normal is taken from the first three
    // only.
    const int w = words();
    if (pipeNode.faceNormalToCompute) {
        pipe_faceNormal(v, v + w, v + 2 * w, out);
    } else {
        std::copy(pipeNode.faceNormal, pipeNode.faceNormal + 3, out);
    }
    return pipe_normalize(out) != 0.0f;
}

bool attenuatedLights() { return pipeNode.attenuationOn; }

// Polygons of formats 232 and 240 with a normal per vertex made from the
// face normal and lit; the result is in b (widened by 3 words at word 3).
bool lightWithFaceNormal(float* a, float* b) {
    // Both ways out set faceNormalToCompute again, so a face normal that was given serves this one
    // polygon and the next has its own computed, even when this one is not drawn.
    float f[3];
    if (!unitFaceNormal(a, f)) {
        pipeNode.faceNormalToCompute = true;
        return false;
    }
    widen(a, b, 3, 3, false);
    fillWords(b, 3, f);
    const bool kept = pipe_lightVertices(b);
    pipeNode.faceNormalToCompute = true;
    return kept;
}

// Without culling and two-sided mode the facet test is skipped altogether. No planes are
// requested, so normals or texture words still in the vertices are not sent.
void drawUnlit(float* a, float* b, uint16_t opcode) {
    if ((pipeNode.cullOn || pipeNode.twoSidedOn) && !pipe_cullOrFlipFacet(a)) return;
    pipe_projectAndSend(a, b, opcode == 244 ? 288 : 280, 0, -1, nullptr);
}

// Formats 232 and 240 (no normals).
void drawWithoutNormals(float* a, float* b, uint16_t opcode, int type) {
    const bool textured = opcode == 240;
    float colour[3];
    // Without attenuation, type 2 takes the same route as type 1 here: one colour for the whole
    // facet. Only attenuated lights make it worth lighting each vertex with the face normal.
    if (type == 1 || (type == 2 && !attenuatedLights())) {
        if (!pipe_lightFacet(a, colour)) return;
        if (!textured) {
            pipe_projectAndSend(a, b, 280, 0, -1, colour);
            return;
        }
        // A textured facet cannot use the separate colour message of the branch above; its colour
        // goes into words 3-5 of each vertex, ahead of the texture words, and keeps its value
        // through the perspective mapping (kept = 3).
        widen(a, b, 3, 3, false);
        fillWords(b, 3, colour);
        pipe_projectAndSend(b, a, 324, 6, 3, nullptr);
    } else if (type == 2) {
        if (!lightWithFaceNormal(a, b)) return;
        pipe_projectAndSend(b, a, textured ? 324 : 308, textured ? 6 : 3, textured ? 3 : -1, nullptr);
    } else {
        // This must come before fillWords, which takes pipeNode.faceNormal as it stands; nothing
        // in this branch computes it.
        if (!pipe_cullOrFlipFacet(a)) return;
        widen(a, b, 3, 3, true);
        fillWords(b, 3, pipeNode.faceNormal);
        // Format 240 has 5 + 3 + 3 = 11 words here, 12 with the one projection adds, which is just
        // what pipe_sendFan demands for 9 planes (3 + 9); format 232 has 10 for its 7.
        pipe_projectAndSend(b, a, textured ? 340 : 336, textured ? 9 : 7, 0, nullptr);
    }
}

// Formats 236 and 244 (normals at words 3-5).
void drawWithNormals(float* a, float* b, uint16_t opcode, int type) {
    const bool textured = opcode == 244;
    float colour[3];
    if (type == 1) {
        if (!pipe_lightFacet(a, colour)) return;
        if (!textured) {
            pipe_projectAndSend(a, b, 280, 0, -1, colour);
            return;
        }
        // The normals are no longer needed once the facet is lit, so the colour overwrites them
        // and the vertex keeps its size.
        fillWords(a, 3, colour);
        pipe_projectAndSend(a, b, 324, 6, 3, nullptr);
    } else if (type == 2) {
        if (!pipe_lightVertices(a)) return;
        pipe_projectAndSend(a, b, textured ? 324 : 308, textured ? 6 : 3, textured ? 3 : -1, nullptr);
    } else {
        if (!pipe_cullOrFlipVertices(a)) return;
        // The tangents go out ahead of the polygon's triangles and are taken from the vertices as
        // culling or flipping left them.
        if (textured && pipeNode.tangentSwitch) pipe_sendTangents(a, words());
        // Inserts nothing and only appends the eye position, giving the layout drawWithoutNormals
        // builds: position, normal, texture words if present, eye position.
        widen(a, b, words(), 0, true);
        pipe_projectAndSend(b, a, textured ? 340 : 336, textured ? 9 : 7, 0, nullptr);
    }
}

void shadingMode() {
    // The low two bits are the type and the rest are extras: 0x242 gives type 2, extras 0x240 and
    // the tangent switch on. A plain value of 0 to 3 leaves the extras and the switch as an
    // earlier message set them.
    const uint32_t m = pipeMessage_word(0);
    const bool extended = m > 3;
    pipeNode.shadingType = static_cast<int>(m & 3u);
    if (extended) {
        pipeNode.modeExtras = m & ~3u;
        pipeNode.tangentSwitch = (m & 0x240u) != 0;
    }
    const uint32_t type = static_cast<uint32_t>(pipeNode.shadingType);
    pipeMessage_forward(kShadingModeOpcode, 1, &type);
    if (extended && pipeNode.modeExtras != 0) {
        const uint32_t extras = pipeNode.modeExtras;
        pipeMessage_forward(kModeExtrasOpcode, 1, &extras);
    }
}

// Handlers of 200, 224 and 228: three words x y z.
template <void (*Draw)(const float*)>
void pointMessage() {
    // A message with fewer than three words is dropped without touching any state.
    if (nodeMessage.wordCount < 3) return;
    const float v[3] = {pipeMessage_float(0), pipeMessage_float(1), pipeMessage_float(2)};
    Draw(v);
}

// The clip-space position of object point v (count 1, size 16 after).
bool clipPosition(const float* v, float* clip) {
    if (pipeNode.current == nullptr) return false;
    float eye[3];
    // The transform and projection work on the node-wide count and size, so a single point has to
    // be announced as an array of one 12-byte vertex.
    pipeNode.vertexCount = 1;
    pipeNode.vertexSize = 12;
    pipe_transformPositions(v, eye);
    pipe_applyProjection(eye, clip);
    return true;
}

bool linesWithDepth() { return (pipeNode.modeBits & kPipeModeLinesWithDepth) != 0; }

// Maps count clip-space points (x y z w) to window x y z; false when one
// has no window position.
bool mapLinePoints(const float* clip, int count, float* window) {
    pipeNode.vertexCount = count;
    pipeNode.vertexSize = 16;
    // pipe_setupLineZ expects points already snapped, whereas pipe_setupLine snaps them itself,
    // hence the two mappings.
    const int unmapped = linesWithDepth() ? pipe_mapToWindowSnapped(clip, window) : pipe_mapToWindow(clip, window);
    return unmapped == 0;
}

void polygonMessage() {
    const int minBytes = pipe_polygonVertexBytes(nodeMessage.opcode);
    int count = 0, size = 0;
    if (!pipe_checkVertexArray(pipeMessage_word(0), nodeMessage.wordCount * 4, minBytes, count, size)) return;
    // The product cannot overflow, since the check above has already bounded it by the message's
    // byte size.
    const int n = count * size / 4;
    if (n > kPipeWorkWords) return;
    std::memcpy(messageVertices, nodeMessage.words + 1, static_cast<size_t>(n) * 4);
    pipe_drawPolygon(nodeMessage.opcode, messageVertices, count, size);
}

}  // namespace

int pipe_polygonVertexBytes(uint16_t opcode) {
    // In words: 3 for a position, 3 more for a normal or colour, 2 for texture coordinates, 1 for
    // the single value of 252. The 0 for other opcodes makes pipe_drawPolygon refuse them.
    switch (opcode) {
    case 232: return 12;
    case 236: return 24;
    case 240: return 20;
    case 244: return 32;
    case 248: return 24;
    case 252: return 16;
    default: return 0;
    }
}

bool pipe_checkVertexArray(uint32_t header, int byteSize, int minBytes, int& count, int& size) {
    // Header 0x00180004 means 4 vertices of 24 bytes and needs 4 * 24 + 4 = 100 bytes, the last 4
    // being the header itself. count and size are written even when the result is false, and a
    // count of 0 passes.
    count = static_cast<int>(header & 0xffffu);
    size = static_cast<int>(header >> 16);
    if (size % 4 != 0 || size < minBytes || size <= 0) return false;
    // Widened to 64 bits because two 16-bit factors can exceed an int.
    return static_cast<int64_t>(count) * size + 4 <= byteSize;
}

void pipe_drawPoint(const float* v) {
    float clip[4], window[3];
    if (!clipPosition(v, clip) || pipe_pointOutside(clip) != 0) return;
    if (pipe_mapToWindow(clip, window) != 0) return;
    pipeMessage_forwardFloats(kPointOpcode, 2, window);
}

void pipe_moveTo(const float* v) {
    float clip[4], out[2 * kPipeClipMaxVertexWords], window[3];
    if (!clipPosition(v, clip)) return;
    int emitted = 0;
    pipe_clipMoveTo(clip, out, emitted);
    // If the point is clipped away or has no window position, currentPoint keeps its former value.
    if (emitted == 1 && mapLinePoints(out, 1, window)) std::copy(window, window + 3, pipeNode.currentPoint);
}

void pipe_drawTo(const float* v) {
    float clip[4], out[2 * kPipeClipMaxVertexWords], window[6];
    if (!clipPosition(v, clip)) return;
    int emitted = 0;
    pipe_clipDrawTo(clip, out, emitted);
    if (emitted < 1 || emitted > 2 || !mapLinePoints(out, emitted, window)) return;
    // Two emitted points are a new start and the end; a single one is the end alone, and the line
    // continues from currentPoint. In both cases the last emitted point is the end.
    const float* from = emitted == 2 ? window : pipeNode.currentPoint;
    const float* to = window + 3 * (emitted - 1);
    if (linesWithDepth()) {
        pipe_sendLineZ(from, to);
    } else {
        pipe_sendLine(from, to);
    }
    // Stored after sending, because from may point at currentPoint itself.
    std::copy(to, to + 3, pipeNode.currentPoint);
}

void pipe_drawPolygon(uint16_t opcode, const float* vertices, int count, int size) {
    const int minBytes = pipe_polygonVertexBytes(opcode);
    if (pipeNode.current == nullptr || minBytes == 0 || size < minBytes || size % 4 != 0 || count < 3) return;
    const int w = size / 4;
    // Checked for the worst case up front: a 244 vertex of 8 words counts as 18, so at most 449
    // vertices are accepted (455 * 18 = 8190).
    if (static_cast<int64_t>(count + kClipExtraVertices) * (w + kInsertedWords) > kPipeWorkWords) return;
    const int type = pipeNode.shadingType;
    if (type < 0 || type > 3) return;
    pipeNode.vertexCount = count;
    pipeNode.vertexSize = size;
    float* a = polygonA;
    float* b = polygonB;
    if (opcode == 236 || opcode == 244) {
        pipe_transformPositionsNormals(vertices, a);
    } else {
        pipe_transformPositions(vertices, a);
    }
    // These formats bring their own colour or value, so they skip lighting and culling whatever
    // the shading type; the words are scaled so that 1.0 becomes 255.
    if (opcode == 248 || opcode == 252) {
        const bool colours = opcode == 248;
        scaleWords(a, 3, colours ? 3 : 1, 255.0f);
        pipe_projectAndSend(a, b, colours ? 308 : 344, colours ? 3 : 1, -1, nullptr);
    } else if (type == 0) {
        drawUnlit(a, b, opcode);
    } else if (opcode == 232 || opcode == 240) {
        drawWithoutNormals(a, b, opcode, type);
    } else {
        drawWithNormals(a, b, opcode, type);
    }
}

bool pipe_projectAndSend(float* a, float* b, uint16_t opcode, int planes, int kept, const float* colour) {
    const int w = words();
    if (pipeNode.vertexCount < 3 || static_cast<int64_t>(pipeNode.vertexCount) * (w + 1) > kPipeWorkWords) return false;
    // The polygon goes from a to b, is clipped with a as the second buffer, and is mapped from b
    // back to a, from which the fan is sent. The caller's contents of a are lost.
    pipe_applyProjection(a, b);
    pipe_needsClip(b, a, kPipeWorkWords / words());
    if (pipeNode.vertexCount < 3) return false;
    // Sent after clipping so that a polygon clipped away leaves no colour message, and before the
    // fan that uses it.
    if (colour != nullptr) pipeMessage_forwardFloats(kFlatColourOpcode, 3, colour);
    const int unmapped = kept >= 0 ? pipe_mapToWindowPerspective(b, a, kept) : pipe_mapToWindowSnapped(b, a);
    if (unmapped != 0) return false;
    return pipe_sendFan(a, opcode, planes) > 0;
}

void pipe_sendTangents(const float* v, int stride) {
    const float* p0 = v;
    const float* p1 = v + stride;
    const float* p2 = v + 2 * stride;
    float d1[8], d2[8];
    for (int i = 0; i < 8; ++i) {
        d1[i] = p1[i] - p0[i];
        d2[i] = p2[i] - p1[i];
    }
    // bxy is the cross product of the two edges in x and y; fz / bxy and ez / bxy are the slopes
    // of z along x and y.
    const float bxy = d2[1] * d1[0] - d2[0] * d1[1];
    const float fz = d2[1] * d1[2] - d1[1] * d2[2];
    const float ez = d1[0] * d2[2] - d2[0] * d1[2];
    float out[6];
    for (int t = 0; t < 2; ++t) {
        const int p = 6 + t;
        // ds / bxy and cs / bxy are the x and y gradients of texture coordinate p. Scaling by bxy
        // squared avoids the division, and normalising removes the factor. With edges (1,0,0) and
        // (0,1,0) and texture coordinates equal to x and y, the results are (1,0,0) and (0,1,0).
        const float ds = d1[p] * d2[1] - d2[p] * d1[1];
        const float cs = d1[0] * d2[p] - d1[p] * d2[0];
        float* o = out + 3 * t;
        o[0] = bxy * ds;
        o[1] = bxy * cs;
        o[2] = ds * fz + cs * ez;
        pipe_normalize(o);
    }
    pipeMessage_forwardFloats(kTangentOpcode, 6, out);
}

void pipe_installPrimitiveHandlers(PipeHandler* table) {
    // The table is indexed by opcode / 4, so it must reach at least entry 63 (opcode 252).
    table[kShadingModeOpcode / 4] = shadingMode;
    table[kPointOpcode / 4] = pointMessage<pipe_drawPoint>;
    table[224 / 4] = pointMessage<pipe_moveTo>;
    table[228 / 4] = pointMessage<pipe_drawTo>;
    for (int op = 232; op <= 252; op += 4) table[op / 4] = polygonMessage;
}
