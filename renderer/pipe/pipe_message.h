// How pipe handlers read the current node message and send words of their
// own: arguments past the message's words read as 0, loads copy no more
// than the message holds, replies go only through an open reply path.
#pragma once

#include "board_message.h"

#include <bit>
#include <cstdint>

// Argument word i of the current message; 0 beyond its words.
inline uint32_t pipeMessage_word(int i) {
    return i >= 0 && i < nodeMessage.wordCount ? nodeMessage.words[i] : 0u;
}
// The same as a float.
inline float pipeMessage_float(int i) { return std::bit_cast<float>(pipeMessage_word(i)); }
// Copies the message's first words (at most count) into dest; the rest of
// dest stays as it was.
void pipeMessage_copyFloats(float* dest, int count);
// Sends opcode with words the node keeps (not copied; they stay until the
// next message) to the pixel node.
void pipeMessage_send(uint16_t opcode, int wordCount, uint32_t* words);
// Forwards opcode with the given words (at most 16, copied) to the pixel node.
void pipeMessage_forward(uint16_t opcode, int wordCount, const uint32_t* words);
void pipeMessage_forwardFloats(uint16_t opcode, int count, const float* values);
// Replies to the host, only while the reply path is open.
void pipeMessage_replyFloats(uint16_t opcode, int count, const float* values);
