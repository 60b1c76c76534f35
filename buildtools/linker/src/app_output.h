// The application file: its creation, the second pass that resolves every
// reference and writes code and data, the export specification and the
// finishing step that writes the tables and the header.
#pragma once
#include <string>

#include "link_state.h"

constexpr uint32_t APP_HEADER_SIZE = 216;
constexpr uint32_t APP_TAG = fourCharTag("zint");

// Creates the application file and starts its 'ZelI' resource (fatal on
// failure); the header and code area are filled with zeros.
void linkCreateOutput(LinkState& s);
void linkSecondPass(LinkState& s);
// Reads the export specification and marks the exported symbols.
void linkReadExportSpec(LinkState& s, const std::string& fileName);
// Writes the tables and the header and closes the file.
void linkFinishApplication(LinkState& s);
