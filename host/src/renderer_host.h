// The renderer's part of the host stand-in: views with their canvases and
// the host data the renderer reads, each reset by vennadokTest_reset.
#pragma once

namespace vennadok {

// Closes every view and turns the call log on again.
void resetRendererViews();
// Clears tcbP, the light list, the material, the mode byte and the render
// information block.
void resetRendererData();
// Drops the video memory.
void resetVideoMemory();
// False after vennadokTest_setCallLog(0).
bool rendererCallLogOn();

}  // namespace vennadok
