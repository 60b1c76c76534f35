// The fixture of the pipe-node tests: the board started in-process, the
// node reset by a system init, every message the pipe forwards recorded
// in place of the pixel node, replies read back from the channel, and the
// pipe contexts released at the end.
#pragma once

#include "board_fixture.h"

#include <array>
#include <cstdint>
#include <vector>

namespace renderertest {

struct ForwardedMessage {
    int opcode;
    std::vector<uint32_t> words;
};

class PipeFixture : public BoardFixture {
protected:
    void SetUp() override;

    // What the pipe forwarded to the pixel node since the last clear.
    static std::vector<ForwardedMessage>& forwarded();

    static void sendFloats(int opcode, const std::vector<float>& values);
    // A query: sends opcode and gives the words of the reply (empty when
    // the pipe did not reply).
    static std::vector<float> query(int opcode);
    static std::array<float, 16> modelView();
    static std::array<float, 16> projection();

    static uint32_t bits(float v);
    static float value(uint32_t word);
};

}  // namespace renderertest
