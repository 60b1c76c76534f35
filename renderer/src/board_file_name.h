// File names the renderer is given (configuration file, trace files) in
// the host's form: either '\' or '/' separates directories.
#pragma once

#include <string>

// The name to open on this machine: directory separators become '/'.
std::string boardFile_localName(const std::string& name);
