// Shadow maps of the pixel node's lights: the filter (680), the shadow
// flag and matrix (684, 696), PAcreate_shadow_map with the shadow pass
// that redirects the depth buffer to the map (688, 692), the read-back to
// the host (736), map sharing and writing from the host (740), and the
// release of maps.
#include "pixel_frame.h"
#include "pixel_shading.h"
#include "pixel_state.h"
#include "pixel_textures.h"

#include "art_state.h"
#include "node_link.h"
#include "node_print.h"

#include <algorithm>
#include <cstring>

namespace {

// The light of index in the current context, or null outside its table.
PixelLight* lightAt(int32_t index) {
    PixelContext* ctx = pixel_context();
    // The pointer returned is good only until the light table grows.
    if (index < 0 || index >= ctx->lightCount) return nullptr;
    return pixel_lights(ctx) + index;
}

// Every light of every context that uses map drops it; transfers on it
// stop.
void forgetMap(const float* map) {
    // A map can be shared with lights of other contexts, so all tables are searched; a pointer
    // missed here would outlive the memory.
    for (int n = 0; n < kPixelContexts; ++n) {
        PixelContext* ctx = pixel_contextAt(n);
        if (ctx == nullptr) continue;
        PixelLight* lights = pixel_lights(ctx);
        for (int i = 0; i < ctx->lightCount; ++i) {
            if (lights[i].shadowMap == map) lights[i].shadowMap = nullptr;
        }
    }
    if (pixelShading.readMap == map) {
        pixelShading.readMap = nullptr;
        pixelShading.readRemaining = 0;
    }
    if (pixelShading.writeMap == map) {
        pixelShading.writeMap = nullptr;
        pixelShading.writeRemaining = 0;
    }
}

// A nonzero shadowMapId marks the owner of a map. A light with a map but id 0 borrows it and
// merely drops the pointer. The id itself is kept, so the caller decides whether the light gives
// it up.
void freeOwnMap(PixelLight& light) {
    float* map = light.shadowMap;
    if (map == nullptr) return;
    if (light.shadowMapId == 0) {
        light.shadowMap = nullptr;  // another light's map
        return;
    }
    // If the map is the current depth buffer, the pass ends first; otherwise the frame store would
    // go on pointing at freed memory.
    if (pixelShading.passActive && frameStore.depth == map) pixel_endShadowPass();
    forgetMap(map);
    PNshm_free(-1, map);
}

// Saves the four depth fields and points them at the map. No pass may be active on entry, or the
// saved values would be those of the earlier map and the real depth buffer would be lost.
void startPass(float* map, int32_t n) {
    FrameStore& f = frameStore;
    pixelShading.passActive = true;
    pixelShading.passSize = n;
    pixelShading.savedDepth = f.depth;
    pixelShading.savedDepthRowBytes = f.depthRowBytes;
    pixelShading.savedDepthStride = f.depthStride;
    pixelShading.savedDepthOffset = f.depthNodeOffset;
    f.depth = map;
    // Node 0 alone clears the whole map, the other nodes' rows included.
    if (nodeLink.nodeNumber == 0) std::fill(map, map + static_cast<int64_t>(n) * n, drawingState.depthClear);
    // Rows are interleaved among the nodes. With n = 256 and four nodes, a row takes 1024 bytes,
    // the stride is 4096, and node 1 starts at byte 1024.
    f.depthRowBytes = n * 4;
    f.depthStride = nodeLink.nodeCount * n * 4;
    f.depthNodeOffset = nodeLink.nodeNumber * n * 4;
}

void createMap(PixelLight& light, int32_t n) {
    // Restores the frame's own depth buffer before startPass saves it again.
    if (pixelShading.passActive) pixel_endShadowPass();
    light.mapWidth = light.mapHeight = static_cast<float>(n);
    light.depthOffset = artState.shadowDepthOffset;
    light.depthScale = artState.shadowDepthScale;
    freeOwnMap(light);
    if (pixelShading.mapsInUse >= kShadowMaps) {
        pixel_setStatus(11);
        nodePrint_printf("PAcreate_shadow_map: No more shadow maps available\n");
        return;
    }
    // A light that still holds an id from an earlier map uses it again instead of taking another.
    if (light.shadowMapId == 0) light.shadowMapId = pixelShading.mapIds[pixelShading.mapsInUse++];
    // One float per cell: a side of 256 takes 262144 bytes.
    auto* map = static_cast<float*>(PNshm_alloc(-1, static_cast<size_t>(n) * static_cast<size_t>(n) * 4, nullptr));
    if (map == nullptr) {
        nodePrint_printf("PAcreate_shadow_map: cannot allocate shadow map\n");
        --pixelShading.mapsInUse;
        light.shadowMapId = 0;
        light.shadowMap = nullptr;
        pixel_setStatus(11);
        return;
    }
    light.shadowMap = map;
    // Creating a map also opens its shadow pass: depth goes to the map until pixel_endShadowPass
    // runs.
    startPass(map, n);
}

}  // namespace

void pixel_releaseMap(PixelLight& light) {
    // Has to precede the clearing of the id, which tells an owned map from a borrowed one.
    freeOwnMap(light);
    light.shadowMap = nullptr;
    light.shadowMapId = 0;
}

void pixel_releaseShadowMaps() {
    // Gives the frame store its own depth buffer back before any map is freed.
    pixel_endShadowPass();
    for (int n = 0; n < kPixelContexts; ++n) {
        PixelContext* ctx = pixel_contextAt(n);
        if (ctx == nullptr) continue;
        PixelLight* lights = pixel_lights(ctx);
        for (int i = 0; i < ctx->lightCount; ++i) pixel_releaseMap(lights[i]);
    }
    pixelShading.mapsInUse = 0;
}

// Does nothing when no pass is active, so callers may end a pass without asking first.
void pixel_endShadowPass() {
    if (!pixelShading.passActive) return;
    FrameStore& f = frameStore;
    f.depth = pixelShading.savedDepth;
    f.depthRowBytes = pixelShading.savedDepthRowBytes;
    f.depthStride = pixelShading.savedDepthStride;
    f.depthNodeOffset = pixelShading.savedDepthOffset;
    pixelShading.passActive = false;
    pixelShading.savedDepth = nullptr;
}

void pixel_shadowFilter(NodeMessage* message) {
    if (message->wordCount < 2) return;
    const auto n = static_cast<int32_t>(message->words[0]);
    const bool filtered = message->words[1] != 0;
    // A kernel that leaves no cell, or no weight, keeps the previous filter.
    if (n < 1 || (filtered && n < 2) || n > kShadowMapLimit) return;
    // The weight is one over the total the cells can reach, so a fully covered kernel brings the
    // factor to 0. When filtered, the first and last cell of a row weigh 1 - f and f and together
    // count as one: n = 4 gives border 1 and weight 1/9, n = 3 gives border 0 and weight 1/4.
    // Unfiltered, n = 3 gives border 1 and weight 1/9.
    pixelShading.filterKernel = n;
    pixelShading.filterFiltered = filtered;
    if (filtered) {
        pixelShading.filterBorder = n - 1 > 2 ? 1 : 0;
        pixelShading.filterWeight = 1.0f / static_cast<float>((n - 1) * (n - 1));
    } else {
        pixelShading.filterBorder = n > 2 ? 1 : 0;
        pixelShading.filterWeight = 1.0f / static_cast<float>(n * n);
    }
}

void pixel_shadowSelect(NodeMessage* message) {
    if (message->wordCount < 1) return;
    // One word holds two signed halves, the index in the upper one: 0x00020001 selects light 2
    // with value 1 and sets its flag to 32.
    const auto value = static_cast<int16_t>(message->words[0] & 0xFFFF);
    const auto index = static_cast<int16_t>(message->words[0] >> 16);
    PixelLight* light = lightAt(index);
    if (light == nullptr) return;
    light->shadowFlag = 32 * value;
    // Copies the matrix staged by pixel_shadowMatrix, which must therefore arrive before this
    // message. A value of 0 leaves the light's matrix alone.
    if (value != 0) std::memcpy(light->shadowMatrix, pixelShading.stagedMatrix, sizeof light->shadowMatrix);
}

// Only stages the matrix; no light changes until pixel_shadowSelect. A short message replaces just
// the leading elements.
void pixel_shadowMatrix(NodeMessage* message) {
    const int count = std::min<int>(message->wordCount, 16);
    for (int i = 0; i < count; ++i) std::memcpy(&pixelShading.stagedMatrix[i], &message->words[i], 4);
}

// The size picks the action: a positive n creates a map and starts its pass, 0 with a negative
// index releases all maps, and 0 with a valid index frees that light's own map. Other sizes set
// status 11.
void PAcreate_shadow_map(NodeMessage* message) {
    pixel_setStatus(0);
    if (message->wordCount < 2) return;
    const auto index = static_cast<int32_t>(message->words[0]);
    const auto n = static_cast<int32_t>(message->words[1]);
    if (n > 0 && n <= kShadowMapLimit) {
        PixelLight* light = lightAt(index);
        if (light == nullptr) {
            pixel_setStatus(11);
            return;
        }
        createMap(*light, n);
    } else if (n == 0 && index < 0) {
        pixel_releaseShadowMaps();
    } else if (n == 0) {
        if (PixelLight* light = lightAt(index); light != nullptr && light->shadowMapId != 0) {
            // The id stays with the light, so a later create does not draw a new one.
            freeOwnMap(*light);
            light->shadowMap = nullptr;
        }
    } else {
        pixel_setStatus(11);
    }
}

void pixel_shadowPassEnd(NodeMessage* /*message*/) { pixel_endShadowPass(); }

// A read takes several messages. One with two or more words opens it and is answered with the
// map's side, or with no words if there is no map; each shorter one fetches the next chunk. Only
// node 0 answers.
void pixel_shadowRead(NodeMessage* message) {
    if (nodeLink.nodeNumber != 0) return;
    PixelShading& s = pixelShading;
    if (message->wordCount >= 2) {
        s.readChunk = static_cast<int32_t>(message->words[1]);
        const PixelLight* light = lightAt(static_cast<int32_t>(message->words[0]));
        if (light == nullptr) pixel_setStatus(1);
        if (light != nullptr && light->shadowMapId != 0 && light->shadowMap != nullptr) {
            const auto side = static_cast<uint32_t>(light->mapWidth);
            nodeLink_reply(736, 1, &side);
            s.readMap = light->shadowMap;
            s.readPosition = 0;
            s.readRemaining = static_cast<int64_t>(side) * side;
        } else {
            s.readMap = nullptr;
            s.readRemaining = 0;
            nodeLink_reply(736, 0, nullptr);
        }
        return;
    }
    // One reply carries at most what the channel holds.
    const int64_t chunk = std::clamp<int64_t>(s.readChunk, 0, kChannelBytes / 4);
    // Without a map or with nothing left the count is 0, and an empty reply still goes out. A map
    // of side 256 has 65536 words: chunks of 1000, if the channel holds that many, make 65 full
    // replies and one of 536.
    const int count = s.readMap == nullptr ? 0 : static_cast<int>(std::min(chunk, s.readRemaining));
    uint32_t words[kChannelBytes / 4];
    if (count > 0) std::memcpy(words, s.readMap + s.readPosition, static_cast<size_t>(count) * 4);
    nodeLink_reply(736, count, words);
    s.readPosition += count;
    s.readRemaining -= count;
}

// While a write is open on node 0, each message is taken as map data whatever its length.
// Otherwise three words ask for sharing, and two, or more than three, open a write.
void pixel_shadowWrite(NodeMessage* message) {
    PixelShading& s = pixelShading;
    if (s.writeRemaining > 0 && s.writeMap != nullptr) {
        if (nodeLink.nodeNumber != 0) return;
        // Never more than the map still has room for.
        const int64_t count = std::min<int64_t>(std::max<int>(message->wordCount, 0), s.writeRemaining);
        std::memcpy(s.writeMap + s.writePosition, message->words, static_cast<size_t>(count) * 4);
        s.writePosition += count;
        s.writeRemaining -= count;
        return;
    }
    if (message->wordCount == 3) {
        // Share context c's map of light i when both have maps of size n.
        const auto c = static_cast<int32_t>(message->words[0]);
        const float n = static_cast<float>(static_cast<int32_t>(message->words[1]));
        const auto i = static_cast<int32_t>(message->words[2]);
        PixelLight* own = lightAt(i);
        PixelContext* other = pixel_contextAt(c);
        PixelLight* theirs = other != nullptr && i >= 0 && i < other->lightCount ? pixel_lights(other) + i : nullptr;
        if (own == nullptr || theirs == nullptr || own->shadowMap == nullptr || own->mapWidth != n ||
            theirs->shadowMap == nullptr || theirs->mapWidth != n) {
            pixel_setStatus(1);
            return;
        }
        if (own != theirs) {
            if (own->shadowMapId != 0) {
                pixel_releaseMap(*own);
                --s.mapsInUse;
            }
            // The light's id is 0 by now, which marks the map as borrowed: releasing this light
            // later will not free it.
            own->shadowMap = theirs->shadowMap;
        }
        pixel_setStatus(0);
        return;
    }
    if (nodeLink.nodeNumber != 0 || message->wordCount < 2) return;
    const PixelLight* light = lightAt(static_cast<int32_t>(message->words[0]));
    const auto n = static_cast<int32_t>(message->words[1]);
    // Only an owner's map can be written, and its side must equal n, since the transfer length
    // below is computed from n.
    if (light == nullptr || light->shadowMapId == 0 || light->shadowMap == nullptr ||
        light->mapWidth != static_cast<float>(n)) {
        pixel_setStatus(1);
        return;
    }
    s.writeMap = light->shadowMap;
    s.writePosition = 0;
    // Counts down with each data message; at 0 the next message is read as a request again.
    s.writeRemaining = static_cast<int64_t>(n) * n;
    pixel_setStatus(0);
}
