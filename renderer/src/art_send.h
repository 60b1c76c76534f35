// How the command layer talks to the board: one message reserved, filled
// and sent; queries that wait for the node's reply; the word forms of
// floats and 16-bit halves.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>

inline uint32_t artFloat(float value) { return std::bit_cast<uint32_t>(value); }
inline float artWordFloat(uint32_t word) { return std::bit_cast<float>(word); }
// The first value in the low half, the second in the high half.
inline uint32_t artHalves(int32_t low, int32_t high) {
    return static_cast<uint16_t>(low) | (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16);
}

// The buffer for a message of byteSize bytes, or null when the board is
// down or the size does not fit the channel (nothing is sent then).
uint32_t* artReserve(int opcode, int byteSize);
// Sends what artReserve prepared.
void artSendReserved();
// One message of count words; false when it was refused.
bool artSendWords(int opcode, const uint32_t* words, int count);
bool artSend(int opcode, std::initializer_list<uint32_t> words = {});
// A file request: count words, then the path with its zero padded to whole
// words.  In process the node reads the words as they are: no byte
// swapping.  False (nothing sent) when the message cannot carry the path.
bool artSendPathRequest(int opcode, const uint32_t* words, int count, const char* path);

// The node's answer to the message just sent.
struct ArtReply {
    int opcode = 0;
    int wordCount = 0;
    const uint32_t* words = nullptr;  // never null: zeros while the board is down
};
// Receives the reply; a reply with another opcode than expected prints
// "<name>: unexpected opcode ..." on the host's error stream and is read
// all the same.
ArtReply artReceive(int expected, const char* name);
// Releases the reply.
void artRelease();
