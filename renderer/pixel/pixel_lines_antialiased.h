// Antialiased lines of the three slope classes (the routines behind the
// antialiased line set).
#pragma once

#include "pixel_raster.h"
#include "pixel_raster_access.h"

// Draws class cls (0-2) of line l blended into the frame store.
void pixelLines_antialiased(const pixelraster::RasterAccess& access, uint32_t cls, const PixelLine& l,
                            const PixelColour& colour);
