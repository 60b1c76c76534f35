// The pixel node's start-up and shut-down as the node link and the command
// layer call them, its parameter block and its buffer flags.
#include "pixel_node.h"

#include <cstring>

namespace {

// The buffer flag word handed over at start-up.
int bufferFlags = 0;
uint8_t parameterBlock[kPixelParameterBlockBytes];

}  // namespace

void pixelNode_startUp(int flagWord) { bufferFlags = flagWord; }

void pixelNode_shutDown() { pixel_releaseBuffers(bufferFlags); }

void pixel_initNode() {}

void pixel_endShading() {}

uint8_t* pixel_parameterBlock() { return parameterBlock; }

void pixel_defaultParameters(uint8_t* block) { std::memset(block, 0, kPixelParameterBlockBytes); }

int pixel_bufferFlags() { return bufferFlags; }

void pixel_releaseBuffers(int flags) { bufferFlags &= ~flags; }
