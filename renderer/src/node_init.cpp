// Starting and stopping the board: NODEinit, the node start-up that
// installs the system commands and the trace variants, the node exit, the
// node status query and the shut-down.
#include "board_config.h"
#include "board_environment.h"
#include "board_error.h"
#include "board_paths.h"
#include "node_link.h"
#include "node_print.h"
#include "pipe_context.h"
#include "pixel_node.h"
#include "ppm_apx.h"
#include "vennadok.h"

#include <cerrno>
#include <cstdlib>

namespace {

constexpr char kHostToPipe[] = "PPMh2p";
constexpr char kPipeToHost[] = "PPMp2h";
constexpr int kPathBytes = 1024;
constexpr int kHostToPipeKind = 4;
constexpr int kPipeToHostKind = 2;
// The flag word node start-up hands the pixel node: the frame is wanted.
constexpr int kStartFlagWord = 1;

// The paths, the area and the trace files go; the board is down.
void takeLinkDown() {
    ppmPath_free(nodeLink.hostToPipe);
    ppmPath_free(nodeLink.pipeToHost);
    nodeLink.hostToPipe = nullptr;
    nodeLink.pipeToHost = nullptr;
    hostMessage = {};
    ppmArea_free();
    nodeTrace_close();
    nodeLink.ops = {};
    nodeLink.hostSend = nullptr;
    nodeLink.forward = nullptr;
}

// Node start-up on the in-process link.
void startNodes(int /*nodeType*/, int flagWord) {
    ppmConfig_read();
    std::string value;
    nodeLink.debugLevel =
        boardEnvironment_read("NODE_DEBUG", value) ? static_cast<int>(std::strtol(value.c_str(), nullptr, 0)) : 0;
    nodeLink.hostOutput = 1;
    nodeLink.nodeNumber = 0;
    nodeLink.nodeCount = boardSettings.nodeCount;
    nodeLink.nodeCountLess1 = nodeLink.nodeCount - 1;
    nodeLink.nodeCountLess1Mask = ~nodeLink.nodeCountLess1;
    FeedbackPlan plan;
    if (boardEnvironment_read("PPM_FEEDBACK", value)) plan = nodeTrace_parseFeedback(value);
    nodeTrace_start(plan);
    nodeLink.replyPathOpen = 1;
    boardTables_installSystemCommands(pipe_systemCommand, pixel_systemCommand);
    pixelNode_startUp(flagWord);
}

// Process mode: the nodes would run as processes on the board, which this
// module cannot start.
int startProcesses(int nodeType) {
    const char* key = nodeType == 0 ? "art_exec" : "ray_exec";
    const char* executable = ppmConfig_lookup(key);
    if (executable == nullptr) {
        nodePrint_printf("init: cannot get node executable (type %d) <%s> from config file\n", nodeType, key);
        ppmConfig_release();
        return 2;
    }
    // The paths would live in the board's area, which process mode never
    // sets up: no path is created.
    if (ppmApx_createProcess(executable, key, 0, 0) == 0) ppmError_report("NODEinit: PPMapx_create:");
    ppmConfig_release();
    return 2;
}

}  // namespace

int NODEinit(int nodeType) {
    if (ppmConfig_read() != 0) {
        ppmError_report("NODEinit: PPMinit");
        return 2;
    }
    if (boardSettings.processMode != 0) return startProcesses(nodeType);

    takeLinkDown();
    if (ppmArea_create() != 0) {
        std::fprintf(operSys_getStderr(), "Couldn't malloc communication area, errno is %d\n", errno);
        return 2;
    }
    nodeLink.hostToPipe = ppmPath_create(kHostToPipe, kPathBytes, kHostToPipeKind, nullptr);
    nodeLink.pipeToHost = ppmPath_create(kPipeToHost, kPathBytes, kPipeToHostKind, nullptr);
    if (nodeLink.hostToPipe == nullptr || nodeLink.pipeToHost == nullptr) {
        takeLinkDown();
        return 2;
    }
    hostMessage = {0, 0, reinterpret_cast<uint32_t*>(ppmPath_data(nodeLink.hostToPipe))};

    startNodes(nodeType, kStartFlagWord);
    nodeLink.ops = {nodeLink_reserve, nodeLink.hostSend, nodeLink_receive, nodeLink_release};
    nodeLink.nextTextureId = 1;

    if (uint32_t* words = nodeLink.ops.reserve(nodeLink.hostToPipe, OP_SYSTEM_COMMAND, 8)) {
        words[0] = SYSCMD_INIT;
        words[1] = static_cast<uint32_t>(nodeType);
        nodeLink.ops.send(nodeLink.hostToPipe);
    }
    nodeLink.nodeType = nodeType;
    if (nodeType == 0 || nodeType == 1) nodeLink.started[nodeType] = 1;
    return 0;
}

void NODEexit() {
    if (nodeLink.ops.reserve == nullptr) return;
    if (uint32_t* words = nodeLink.ops.reserve(nodeLink.hostToPipe, OP_SYSTEM_COMMAND, 4)) {
        words[0] = SYSCMD_EXIT;
        nodeLink.ops.send(nodeLink.hostToPipe);
    }
    if (nodeLink.nodeType == 0 || nodeLink.nodeType == 1) nodeLink.started[nodeLink.nodeType] = 0;
    // In-process the configuration goes with the board (it is read anew at
    // every start), so nothing of the board outlives it.
    ppmConfig_release();
    takeLinkDown();
}

int NODEstatus() {
    if (nodeLink.ops.reserve == nullptr) return 0;
    if (nodeLink.ops.reserve(nodeLink.hostToPipe, OP_NODE_STATUS, 0) == nullptr) return 0;
    nodeLink.ops.send(nodeLink.hostToPipe);
    int opcode = 0, byteSize = 0;
    uint32_t* words = nullptr;
    nodeLink.ops.receive(nodeLink.pipeToHost, &opcode, &byteSize, &words, 1);
    if (opcode != OP_NODE_STATUS) {
        nodePrint_printf("exit: unexpected opcode 0x%4x from node. 0x%4x was expected\n", opcode, OP_NODE_STATUS);
    }
    nodeLink.ops.release(nodeLink.pipeToHost);
    return words != nullptr ? static_cast<int>(words[0]) : 0;
}

// Both nodes let go of what they hold: the pixel buffers, the pipe contexts.
void NODEshutDown() {
    pixelNode_shutDown();
    pipe_unload();
}
