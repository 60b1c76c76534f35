// The file a name stands for when an output replaces it: a symbolic link is
// followed, so that the file it names is replaced and the link stays.
#pragma once

#include <string>

// The real name of the file the link name points to, or name itself when it
// is no symbolic link (or the link leads nowhere).
std::string fileUtil_linkTarget(const std::string& name);
