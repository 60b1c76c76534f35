// The pipe node as the board layer sees it: the handlers it puts into its
// full opcode table.
#pragma once

#include "board_message.h"

// Installs every pipe handler; slots left alone keep the forwarding entry.
void pipe_installHandlers(PipeHandler* table);

// The groups of handlers.
void pipe_installContextHandlers(PipeHandler* table);
void pipe_installModelViewHandlers(PipeHandler* table);
void pipe_installProjectionHandlers(PipeHandler* table);
void pipe_installViewportHandlers(PipeHandler* table);
void pipe_installLightingHandlers(PipeHandler* table);
void pipe_installPrimitiveHandlers(PipeHandler* table);
void pipe_installStripHandlers(PipeHandler* table);
void pipe_installSurfaceHandlers(PipeHandler* table);
