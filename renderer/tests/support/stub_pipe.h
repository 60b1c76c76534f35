// A stub pipe node for the command-layer tests: every opcode the host side
// sends is recorded (bit 15 clear, words copied) instead of reaching the
// pipe; replies are scripted per opcode.
#pragma once

#include "board_fixture.h"

#include "art_slot_signatures.h"
#include "art_table.h"

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace renderertest {

struct SentMessage {
    int opcode;
    std::vector<uint32_t> words;
    bool operator==(const SentMessage&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SentMessage& m);

// The bits of a float, for expected words.
uint32_t f(float value);

class StubPipe {
public:
    // Takes every pipe slot but 0 (system commands still run).
    static void install();
    static std::vector<SentMessage>& sent();
    // The next message of opcode `to` is answered with opcode and words.
    static void reply(int to, int opcode, std::vector<uint32_t> words);
    // The opcodes sent, in order.
    static std::vector<int> opcodes();
};

// The command layer's host-side state as at module load, and its table
// built again.
void resetCommandLayer();

// The board started (NODEinit through ARTinit) with the stub in place and
// the record emptied.
class CommandLayer : public BoardFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Calls the active entry point of slot N.
    template <int N, class... A>
    static auto slot(A... args) {
        return artCall<N>(args...);
    }
    static std::vector<SentMessage>& sent() { return StubPipe::sent(); }
};

}  // namespace renderertest
