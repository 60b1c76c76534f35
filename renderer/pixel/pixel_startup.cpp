// The pixel node's start-up and shut-down as the node link calls them.
#include "pixel_node.h"

namespace {

// The buffer flag word handed over at start-up.
int startFlagWord = 0;

}  // namespace

void pixelNode_startUp(int flagWord) { startFlagWord = flagWord; }

void pixelNode_shutDown() { startFlagWord = 0; }
