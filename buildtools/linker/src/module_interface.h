// Module interfaces ('dint' inputs): the symbols of an in-process module
// that resolve the application's references.
#pragma once
#include <cstdint>
#include <vector>

#include "dint_read.h"
#include "link_state.h"

// Resolves from the module interface input (its bytes); true when it
// resolved at least one symbol (the application then uses module symbols).
bool linkReadModuleInterface(LinkState& s, LinkInput& input, const std::vector<uint8_t>& bytes);
// Opens the bytes of a module interface: fatal "Bad version number." or
// "Bad module interface file" when they are not one.
// The image points into bytes, which must outlive it.
DintImage linkOpenModuleInterface(const std::vector<uint8_t>& bytes);
DintImage linkOpenModuleInterface(std::vector<uint8_t>&& bytes) = delete;
