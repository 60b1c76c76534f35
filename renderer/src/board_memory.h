// The board layer's own memory calls: sizes taken as 16-bit quantities, a
// failure recorded in PPMerrno.
#pragma once

void* ppmMem_alloc(int size);
void ppmMem_free(void* block);
