// The board's messages: the host-side header of the channel buffer, the
// current node message both nodes read, the two dispatch tables with their
// forwarding and warning entries, and the choice of a node's table.
#pragma once

#include <cstdint>

// The channel buffer's header as the host side fills it.
struct HostMessage {
    int16_t byteSize;   // bytes of argument words, a multiple of 4
    uint16_t opcode;    // bit 15 clear
    uint32_t* words;    // inside the channel buffer
};

// The message a node handler reads; it does not own the words.
struct NodeMessage {
    int16_t wordCount;  // byte size >> 2
    uint16_t opcode;    // bit 15 clear
    uint32_t* words;
};

using PipeHandler = void (*)();
using PixelHandler = void (*)(NodeMessage* message);

// Handlers per full table: opcodes 0 to 752, slot = opcode / 4.
constexpr int kOpcodeSlots = 189;
// The host marks many requests with this bit; no handler ever sees it.
constexpr uint16_t kOpcodeHostBit = 0x8000;

// Opcodes the board layer itself sends or answers.
enum BoardOpcode : uint16_t {
    OP_SYSTEM_COMMAND = 0,
    OP_SYSTEM_INIT = 8,
    OP_NODE_STATUS = 732,
};

// Sub-commands of OP_SYSTEM_COMMAND (word 0).
enum SystemCommand : uint32_t {
    SYSCMD_EXIT = 0,
    SYSCMD_INIT = 12,  // word 1: the node type whose tables become current
};

// A table and how many slots it has (189, or 2 for the system-only tables).
struct PipeTable {
    PipeHandler* slots;
    int count;
};
struct PixelTable {
    PixelHandler* slots;
    int count;
};

// Number of node types with a table of their own.
constexpr int kNodeTypes = 3;

// The current node message, shared by the host-to-pipe and the
// pipe-to-pixel path.
extern NodeMessage nodeMessage;

extern PipeHandler pipeOpcodeTable[kOpcodeSlots];
extern PixelHandler pixelOpcodeTable[kOpcodeSlots];
// By node type: the full table, then the two two-slot tables.
extern const PipeTable pipeTables[kNodeTypes];
extern const PixelTable pixelTables[kNodeTypes];
extern PipeTable pipeCurrentTable;
extern PixelTable pixelCurrentTable;

// The forwarding entry of the pipe table: the message goes on unchanged.
void pipe_forwardEntry();
// The warning entry of the pixel table.
void pixel_unprocessedOpcode(NodeMessage* message);

// Calls the current pipe table's handler for nodeMessage; an opcode beyond
// the table or an empty slot takes the forwarding entry.
inline void pipe_dispatch() {
    const unsigned slot = nodeMessage.opcode >> 2;
    PipeHandler handler =
        slot < static_cast<unsigned>(pipeCurrentTable.count) ? pipeCurrentTable.slots[slot] : nullptr;
    if (handler != nullptr) {
        handler();
    } else {
        pipe_forwardEntry();
    }
}

// Calls the current pixel table's handler; an opcode beyond the table or an
// empty slot takes the warning entry.
inline void pixel_dispatch(NodeMessage* message) {
    const unsigned slot = message->opcode >> 2;
    PixelHandler handler =
        slot < static_cast<unsigned>(pixelCurrentTable.count) ? pixelCurrentTable.slots[slot] : nullptr;
    if (handler != nullptr) {
        handler(message);
    } else {
        pixel_unprocessedOpcode(message);
    }
}

// Makes the table of a node type current; a type without tables changes
// nothing (false).
bool pipe_selectTable(uint32_t nodeType);
bool pixel_selectTable(uint32_t nodeType);

// Puts the system-command handlers into slot 0 of every table of each node.
void boardTables_installSystemCommands(PipeHandler pipeHandler, PixelHandler pixelHandler);
// Refills both full tables (empty entries and every node part's handlers),
// empties the two-slot tables and makes the full tables current again.
void boardTables_build();
