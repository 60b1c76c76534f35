// The node link: the in-process channel between the host side and the
// nodes (one channel buffer, the current node message), the link state,
// the send variants chosen by PPM_FEEDBACK, and the board's start and stop
// (NODEinit, node exit, status and shut-down).
#pragma once

#include "board_message.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Most bytes of argument words one message carries.
constexpr int kChannelBytes = 1024;

// The four routines the host side calls to talk to the pipe node.
struct NodeChannelOps {
    uint32_t* (*reserve)(uint8_t* channel, int opcode, int byteSize);
    void (*send)(uint8_t* channel);
    int (*receive)(uint8_t* channel, int* opcode, int* byteSize, uint32_t** words, int wait);
    void (*release)(uint8_t* channel);
};

// How one direction is traced (PPM_FEEDBACK).
enum TraceMode {
    TRACE_NONE,
    TRACE_RECORD,       // "host" / "pipe": trace, then dispatch every opcode
    TRACE_RECORD_ONLY,  // "@host" / "@pipe": trace, dispatch only system commands
};

// PPM_FEEDBACK taken apart.
struct FeedbackPlan {
    TraceMode hostMode = TRACE_NONE;
    std::string hostFile;
    TraceMode pipeMode = TRACE_NONE;
    std::string pipeFile;
};

struct NodeLink {
    uint8_t* hostToPipe = nullptr;  // "PPMh2p"
    uint8_t* pipeToHost = nullptr;  // "PPMp2h"
    NodeChannelOps ops{};
    void (*hostSend)(uint8_t* channel) = nullptr;
    void (*forward)() = nullptr;
    FILE* hostTrace = nullptr;
    FILE* pipeTrace = nullptr;
    int replyPathOpen = 0;
    int nodeType = 0;
    uint8_t started[2] = {0, 0};
    int nextTextureId = 0;
    int debugLevel = 0;
    int nodeNumber = 0;
    int nodeCount = 1;
    int nodeCountLess1 = 0;        // node count - 1
    int nodeCountLess1Mask = ~0;   // its complement
    int hostOutput = 0;            // the host output switch
    bool refused = false;          // the last reserve was refused: the send does nothing
};

extern NodeLink nodeLink;
// The header of the channel buffer.
extern HostMessage hostMessage;

// Channel operations of the in-process link.
uint32_t* nodeLink_reserve(uint8_t* channel, int opcode, int byteSize);
void nodeLink_sendToPipe(uint8_t* channel);
int nodeLink_receive(uint8_t* channel, int* opcode, int* byteSize, uint32_t** words, int wait);
void nodeLink_release(uint8_t* channel);
// The pipe node's send to the pixel node (the current forward variant).
void nodeLink_forwardToPixel();
// A node's answer to a query: waits in the channel buffer for the host.
void nodeLink_reply(int opcode, int wordCount, const uint32_t* words);

// Send variants (node_trace.cpp).
FeedbackPlan nodeTrace_parseFeedback(const std::string& value);
// Opens the trace files of the plan and chooses the send and forward
// variants; a file that cannot be created leaves its direction untraced.
void nodeTrace_start(const FeedbackPlan& plan);
void nodeTrace_close();

// System commands (opcode 0) of both nodes.
void pipe_systemCommand();
void pixel_systemCommand(NodeMessage* message);

// Board start and stop (node_init.cpp).
int NODEinit(int nodeType);
void NODEexit();
int NODEstatus();
void NODEshutDown();
