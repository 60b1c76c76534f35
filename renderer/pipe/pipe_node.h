// The pipe node as the board layer sees it: the handlers it puts into its
// full opcode table.
#pragma once

#include "board_message.h"

// Installs every pipe handler; slots left alone keep the forwarding entry.
void pipe_installHandlers(PipeHandler* table);
