// The system commands (opcode 0) of the pipe node and the pixel node:
// exit, the two sub-commands that need an enable, and init, which chooses
// the node's table by node type.
#include "node_link.h"
#include "node_print.h"
#include "pixel_node.h"

namespace {

constexpr uint32_t kLastSubCommand = SYSCMD_INIT;

void notEnabled(uint32_t subCommand) {
    nodePrint_printf("_PNsys_cmd_default: enable has not been called for opcode 0x%x\n", subCommand);
}

}  // namespace

void pipe_systemCommand() {
    const uint32_t subCommand = nodeMessage.words[0];
    if (subCommand > kLastSubCommand) {
        nodePrint_printf("WARNING: Pipe system command opcode out of range (%d)\n", static_cast<int>(subCommand));
        return;
    }
    switch (subCommand & ~3u) {
        case SYSCMD_EXIT:
            nodeLink.replyPathOpen = 0;
            break;
        case SYSCMD_INIT:
            pipe_selectTable(nodeMessage.words[1]);
            break;
        default:
            notEnabled(subCommand);
            break;
    }
    nodeLink_forwardToPixel();
}

void pixel_systemCommand(NodeMessage* message) {
    const uint32_t subCommand = message->words[0];
    if (subCommand > kLastSubCommand) {
        nodePrint_printf("WARNING: Pixel system command opcode out of range (%d)\n", static_cast<int>(subCommand));
        return;
    }
    switch (subCommand & ~3u) {
        case SYSCMD_EXIT:
            pixelNode_exit();
            break;
        case SYSCMD_INIT:
            pixel_selectTable(message->words[1]);
            break;
        default:
            notEnabled(subCommand);
            break;
    }
}
