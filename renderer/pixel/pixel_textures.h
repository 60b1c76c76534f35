// The pixel node's memory and textures: the node status word and its
// reply, the node memory table with PNshm_alloc, the texture table with
// PNload_texture (opcode 148) and PNread_texture, and the bump map.
#pragma once

#include "board_message.h"

#include <cstddef>
#include <cstdint>

// Node status word: 0 no error, 1 a request failed, 11 an allocation failed.
constexpr int kStatusFailed = 1;
constexpr int kStatusNoMemory = 11;
int pixel_status();
void pixel_setStatus(int status);
// Opcode 732: replies with the status word, then resets it.
void pixel_statusReply(NodeMessage* message);

// The node memory table: seven reserved pairs, then 4095 object ids and
// 4095 state words (-1 not allocated, 1 allocated).
constexpr int kNodeMemoryObjects = 4095;
constexpr int kNodeMemoryReserved = 7;
constexpr size_t kNodeMemoryTableBytes = (kNodeMemoryReserved * 2 + kNodeMemoryObjects * 2) * 4;
constexpr int32_t kFirstObjectId = 8;
// Created at node start-up; null before.
int32_t* pixel_memoryTable();
void pixelMemory_create();
void pixelMemory_release();
// A block of size bytes for object index (0-4094); *state becomes 1, or -1
// with "PNshm_alloc: node %d: Error in malloc - %d\n" printed.
void* PNshm_alloc(int32_t index, size_t size, int32_t* state);
// Frees the block of object index and marks it not allocated.
void PNshm_free(int32_t index, void* block);
// The state word of object index (null when there is no table).
int32_t* pixelMemory_state(int32_t index);

struct TextureEntry {
    uint32_t* texels;
    uint16_t width, height;
};
// The texture table (entries by number) and its size.
TextureEntry* pixel_textureTable();
int pixel_textureTableSize();
// Opcode 148: load one texture, or (no words) release all and the table.
void PNload_texture(NodeMessage* message);
void pixelTextures_release();
// Reads width x height texels from (x, y) of the image file; null on failure.
uint32_t* PNread_texture(int32_t number, const char* path, int32_t x, int32_t y, int32_t width, int32_t height);
// Turns a loaded texture into a bump map in place (slot 199).
void PNmake_bump(void* entry);

// The state word of a reserved pair of the memory table (0-6: frame,
// alternate frame, depth, external, alpha, alternate alpha, spare).
int32_t* pixelMemory_reservedState(int pair);
