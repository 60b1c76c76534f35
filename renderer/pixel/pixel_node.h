// The pixel node as the board layer sees it: the handlers it puts into its
// full opcode table, its start-up and shut-down, and its cursor.
#pragma once

#include "board_message.h"

#include <cstdint>

// Installs every pixel handler; slots left alone keep the warning entry.
void pixel_installHandlers(PixelHandler* table);

// Node start-up of the pixel side: the flag word its buffer set-up reads.
void pixelNode_startUp(int flagWord);
// Node exit (system command 0): textures and the node memory table go.
void pixelNode_exit();
// Node shut-down: releases what the node holds.
void pixelNode_shutDown();

// The shading layer's frame start with the pixel node's start (ARTinit)
// and its end (the exit of the command table).
void pixel_initNode();
void pixel_endShading();

// The pixel node's rasterisation parameters: the block the current render
// context's 160 bytes are copied into, and its defaults.
constexpr int kPixelParameterBlockBytes = 160;
uint8_t* pixel_parameterBlock();
void pixel_defaultParameters(uint8_t* block);
// The buffer flag word of the pixel node and the release of the buffers
// named by flag bits.
int pixel_bufferFlags();
void pixel_releaseBuffers(int flags);

// The cursor around changes of the frame buffers, and the exchange of its
// two save areas with the frames.
void pixel_hideCursor();
void pixel_showCursor();
void pixel_exchangeCursorSaves();

// The rendering-time clock (opcode 192) and its start.
void pixel_startTiming();
void pixel_timing(NodeMessage* message);
// Run-time services kept for node code (nothing calls them).
int pixel_pause();
float pixel_random();
void pixel_seedRandom(unsigned seed);
// Set by ART_TEXTURE_DEBUG; consulted by nothing yet.
bool pixel_textureDebug();

// The cursor position (x in the low 16 bits, y in the high 16 bits).
uint32_t pixel_cursorPosition();
void pixel_moveCursor(uint32_t position);
