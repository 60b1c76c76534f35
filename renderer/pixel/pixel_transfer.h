// The pixel node's transfer state (format, target buffer, compositing) and
// the row writer and reader that transfers and image files share.
#pragma once

#include "board_message.h"

#include <cstdint>

struct TransferState {
    int32_t format = 0;          // mode code without the external bit
    bool external = false;       // rows go to the external buffer
    int32_t bytesPerPixel = 4;   // of the transfer format in files
    int32_t compositing = 0;     // type 0-11 (0: none)
    float constant = 0;          // c of type 11
};
extern TransferState transferState;

void transfer_setFormat(uint32_t formatWord);
// The target buffer's local row k (null without the buffer).
uint32_t* transfer_targetRow(int32_t k);
// Stores n frame-order words at column x of local row k with the current
// writer (copy, alpha-plane copy for format 1, or compositing); no clipping.
void transfer_storeRow(int32_t k, int32_t x, const uint32_t* words, int32_t n);
// Column x of local row k of the target when the current writer is a plain
// copy (rows may be converted straight into it), else null.
uint32_t* transfer_directRow(int32_t k, int32_t x);
// Hands n pixels of local row k from column x to the host while output is on.
void transfer_pushRow(int32_t k, int32_t x, int32_t n);
// One transferred row at screen (x, y), clipped to the frame store.
void transfer_writeRow(int32_t x, int32_t y, const uint32_t* words, int32_t n);
// Up to n frame-order words of the row at (x, y); the count read.
int32_t transfer_readRow(int32_t x, int32_t y, uint32_t* out, int32_t n);
// src x Fs + dst x Fd per component by compositing type.
uint32_t composite(int32_t type, float constant, uint32_t src, uint32_t dst);
void transfer_reset();
void pixel_installTransfers(PixelHandler* table);
// PNput_image and PNget_image (image files to and from the frame store).
void pixel_installImageFiles(PixelHandler* table);
