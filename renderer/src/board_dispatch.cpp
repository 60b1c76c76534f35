// The two dispatch tables, their two-slot companions and current pointers,
// and the entries that take the opcodes a node does not serve.
#include "board_message.h"
#include "node_link.h"
#include "node_print.h"
#include "pipe_node.h"
#include "pixel_node.h"

#include <algorithm>
#include <iterator>

// Opcode dispatch for the two nodes: a handler's slot is the opcode divided by 4, so opcode 732
// uses slot 183. The tables are filled while the module loads, then system-command handlers go
// into slot 0, and selecting a node type changes which table the dispatchers consult. The current
// tables hold pointers to the shared slot arrays, so a handler replaced in an array takes effect
// without a new selection.
NodeMessage nodeMessage{};

PipeHandler pipeOpcodeTable[kOpcodeSlots];
PixelHandler pixelOpcodeTable[kOpcodeSlots];

namespace {

PipeHandler pipeSystemTables[2][2];
PixelHandler pixelSystemTables[2][2];

// The tables hold their handlers from the moment the module is loaded.
struct TableBuilder {
    TableBuilder() { boardTables_build(); }
} tableBuilder;

}  // namespace

const PipeTable pipeTables[kNodeTypes] = {
    {pipeOpcodeTable, kOpcodeSlots}, {pipeSystemTables[0], 2}, {pipeSystemTables[1], 2}};
const PixelTable pixelTables[kNodeTypes] = {
    {pixelOpcodeTable, kOpcodeSlots}, {pixelSystemTables[0], 2}, {pixelSystemTables[1], 2}};

PipeTable pipeCurrentTable = {pipeOpcodeTable, kOpcodeSlots};
PixelTable pixelCurrentTable = {pixelOpcodeTable, kOpcodeSlots};

void pipe_forwardEntry() { nodeLink_forwardToPixel(); }

void pixel_unprocessedOpcode(NodeMessage* message) {
    nodePrint_printf("Warning: Unprocessed opcode %d (size %d) encountered\n", message->opcode,
                     message->wordCount);
}

bool pipe_selectTable(uint32_t nodeType) {
    // The type is unsigned, so a negative number converted to it is refused too, and the current
    // table stays as it was.
    if (nodeType >= kNodeTypes) return false;
    pipeCurrentTable = pipeTables[nodeType];
    return true;
}

bool pixel_selectTable(uint32_t nodeType) {
    if (nodeType >= kNodeTypes) return false;
    pixelCurrentTable = pixelTables[nodeType];
    return true;
}

void boardTables_installSystemCommands(PipeHandler pipeHandler, PixelHandler pixelHandler) {
    for (const PipeTable& t : pipeTables) t.slots[0] = pipeHandler;
    for (const PixelTable& t : pixelTables) t.slots[0] = pixelHandler;
}

void boardTables_build() {
    // The fallback entries go in first; filling after the installers ran would erase their
    // handlers.
    std::fill(std::begin(pipeOpcodeTable), std::end(pipeOpcodeTable), pipe_forwardEntry);
    std::fill(std::begin(pixelOpcodeTable), std::end(pixelOpcodeTable), pixel_unprocessedOpcode);
    pipe_installHandlers(pipeOpcodeTable);
    pixel_installHandlers(pixelOpcodeTable);
    // Slot 0 waits for node start-up; slot 1 (opcode 4) serves nothing.
    boardTables_installSystemCommands(nullptr, nullptr);
    pipeOpcodeTable[1] = nullptr;
    pixelOpcodeTable[1] = nullptr;
    for (auto& t : pipeSystemTables) t[1] = nullptr;
    for (auto& t : pixelSystemTables) t[1] = nullptr;
    // A rebuild leaves slot 0 null, so the system-command handlers must be installed again
    // afterwards.
    pipeCurrentTable = pipeTables[0];
    pixelCurrentTable = pixelTables[0];
}
