// The pixel node's status word and its reply to the host (opcode 732).
#include "pixel_textures.h"

#include "node_link.h"

namespace {

int statusWord = 0;

}  // namespace

int pixel_status() { return statusWord; }

void pixel_setStatus(int status) { statusWord = status; }

void pixel_statusReply(NodeMessage* /*message*/) {
    const uint32_t word = static_cast<uint32_t>(statusWord);
    if (nodeLink.nodeNumber == 0) nodeLink_reply(OP_NODE_STATUS, 1, &word);
    statusWord = 0;
}
