// The renderer's environment variables, read through the host's
// zelSystem_getenv (a variable set to an empty text counts as set).
#pragma once

#include <string>

// True and the value when name is set.
bool boardEnvironment_read(const char* name, std::string& value);
