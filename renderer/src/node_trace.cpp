// PPM_FEEDBACK: the trace files of host and pipe messages and the send
// variants that write them (direct, recording, record-only).
#include "board_bytes.h"
#include "board_file_name.h"
#include "board_paths.h"
#include "node_link.h"
#include "node_print.h"
#include "pixel_node.h"

#include <cstring>

namespace {

// Turns a PPM_FEEDBACK value into a plan and the plan into two function pointers in nodeLink:
// hostSend for the host's messages and forward for those going on to the pixel node. A host send
// returns at once after a refused reserve; otherwise it loads the shared nodeMessage from the
// channel header and may dispatch it. The forward variants pass that same nodeMessage on.
// nodeTrace_start must run before a send is possible, and nodeTrace_close ends the files it
// opened.
constexpr char kHostTraceDefault[] = "ppmh2p.d";
constexpr char kPipeTraceDefault[] = "ppmp2p.d";

// The pixel node follows the cursor word of the communication area.
void followCursor() {
    const uint32_t cursor = ppmArea_cursor();
    if (cursor != pixel_cursorPosition()) pixel_moveCursor(cursor);
}

// The host message becomes the current node message.
void takeHostMessage() {
    // Reserve accepts only multiples of 4 up to 1024 bytes, so the shift is exact and gives at
    // most 256 words.
    nodeMessage.wordCount = static_cast<int16_t>(hostMessage.byteSize >> 2);
    nodeMessage.opcode = hostMessage.opcode;
    nodeMessage.words = hostMessage.words;
}

// The count fills the low half and the opcode the high half: opcode 16 with two words gives
// 0x00100002. The uint16_t cast keeps a negative count out of the opcode half.
uint32_t recordHeader(const NodeMessage& m) {
    return static_cast<uint16_t>(m.wordCount) | (static_cast<uint32_t>(m.opcode) << 16);
}

// One trace record, written in one piece: the header word, then the words.
void writeRecord(FILE*& file, const NodeMessage& m) {
    if (file == nullptr) return;
    uint8_t record[4 + kChannelBytes];
    const int words = m.wordCount > 0 ? m.wordCount : 0;
    size_t bytes = 4;
    boardBytes_put32(record, recordHeader(m));
    for (int i = 0; i < words; ++i) {
        if (bytes + 4 > sizeof record) {
            if (std::fwrite(record, 1, bytes, file) != bytes) break;
            bytes = 0;
        }
        boardBytes_put32(record + bytes, m.words[i]);
        bytes += 4;
    }
    if (std::fwrite(record, 1, bytes, file) != bytes) {
        // The message reads errno, so it has to come before fclose, which may change it.
        nodePrint_perror("WARNING: Can't write feedback file");
        std::fclose(file);
        // file refers to the pointer in nodeLink, so clearing it ends tracing in this direction
        // while messages are still dispatched.
        file = nullptr;
    }
}

void hostSendDirect(uint8_t* /*channel*/) {
    if (nodeLink.refused) return;
    followCursor();
    takeHostMessage();
    pipe_dispatch();
}

void hostSendRecording(uint8_t* /*channel*/) {
    if (nodeLink.refused) return;
    followCursor();
    takeHostMessage();
    // Recorded before the dispatch, because a node's reply reuses the channel buffer that these
    // words point into.
    writeRecord(nodeLink.hostTrace, nodeMessage);
    pipe_dispatch();
}

void hostSendRecordOnly(uint8_t* /*channel*/) {
    if (nodeLink.refused) return;
    takeHostMessage();
    nodePrint_printf("0x%08lx\n", static_cast<unsigned long>(recordHeader(nodeMessage)));
    for (int i = 0; i < nodeMessage.wordCount; ++i) {
        nodePrint_printf("0x%08lx\n", static_cast<unsigned long>(nodeMessage.words[i]));
    }
    // System commands still run, so that init can choose the node's table and exit can close the
    // reply path.
    if (nodeMessage.opcode == OP_SYSTEM_COMMAND) pipe_dispatch();
}

void forwardDirect() { pixel_dispatch(&nodeMessage); }

void forwardRecording() {
    writeRecord(nodeLink.pipeTrace, nodeMessage);
    pixel_dispatch(&nodeMessage);
}

void forwardRecordOnly() {
    writeRecord(nodeLink.pipeTrace, nodeMessage);
    if (nodeMessage.opcode == OP_SYSTEM_COMMAND) pixel_dispatch(&nodeMessage);
}

// Reads "KEYWORD[:file]" at text: the mode and the file (default when no
// ':' follows); text then stands after the part (at its ',' or the end).
TraceMode parsePart(const char*& text, const char* keyword, const char* fallback, std::string& file) {
    const size_t length = std::strlen(keyword);
    TraceMode mode = TRACE_NONE;
    // For "@host:a.d,pipe" this gives TRACE_RECORD_ONLY and the file "a.d", and leaves text at
    // ",pipe".
    if (text[0] == '@' && std::strncmp(text + 1, keyword, length) == 0) {
        mode = TRACE_RECORD_ONLY;
        text += 1 + length;
    } else if (std::strncmp(text, keyword, length) == 0) {
        mode = TRACE_RECORD;
        text += length;
    } else {
        // text has not moved here, so a value that starts with the pipe part can still be parsed
        // as one.
        return TRACE_NONE;
    }
    const char* comma = std::strchr(text, ',');
    const char* partEnd = comma != nullptr ? comma : text + std::strlen(text);
    if (text[0] == ':') {
        file.assign(text + 1, partEnd);
    } else {
        file = fallback;
    }
    text = partEnd;
    return mode;
}

FILE* openTrace(const std::string& name) {
    FILE* file = std::fopen(boardFile_localName(name).c_str(), "wb");
    if (file == nullptr) {
        nodePrint_printf("WARNING: Can't open feedback file %s\n", name.c_str());
        return nullptr;
    }
    // Without a stdio buffer a failed write shows up at the fwrite in writeRecord, not at a later
    // record or at the close.
    std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

}  // namespace

FeedbackPlan nodeTrace_parseFeedback(const std::string& value) {
    FeedbackPlan plan;
    const char* text = value.c_str();
    plan.hostMode = parsePart(text, "host", kHostTraceDefault, plan.hostFile);
    if (plan.hostMode != TRACE_NONE) {
        // The order is fixed, host before pipe: "pipe,host" yields a pipe part alone.
        if (text[0] != ',') return plan;
        ++text;
    }
    plan.pipeMode = parsePart(text, "pipe", kPipeTraceDefault, plan.pipeFile);
    return plan;
}

void nodeTrace_close() {
    for (FILE** file : {&nodeLink.hostTrace, &nodeLink.pipeTrace}) {
        if (*file != nullptr && std::fclose(*file) != 0) nodePrint_perror("WARNING: Can't close feedback file");
        *file = nullptr;
    }
}

void nodeTrace_start(const FeedbackPlan& plan) {
    nodeTrace_close();
    if (plan.hostMode != TRACE_NONE) nodeLink.hostTrace = openTrace(plan.hostFile);
    if (plan.pipeMode != TRACE_NONE) nodeLink.pipeTrace = openTrace(plan.pipeFile);
    // The mode counts only if its file opened; otherwise that direction gets the direct variant.
    const TraceMode host = nodeLink.hostTrace != nullptr ? plan.hostMode : TRACE_NONE;
    const TraceMode pipe = nodeLink.pipeTrace != nullptr ? plan.pipeMode : TRACE_NONE;
    // NODEinit copies hostSend into the channel operations after this call, so changing it later
    // would not alter ops.send.
    nodeLink.hostSend = host == TRACE_RECORD ? hostSendRecording
                        : host == TRACE_RECORD_ONLY ? hostSendRecordOnly
                                                    : hostSendDirect;
    nodeLink.forward = pipe == TRACE_RECORD ? forwardRecording
                       : pipe == TRACE_RECORD_ONLY ? forwardRecordOnly
                                                   : forwardDirect;
}
