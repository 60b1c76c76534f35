// olecvt's design steps: load the host's design, add INPUT as a new graphic
// group, update a group from a metafile, write the design out.
#pragma once

#include "loaded_module.h"
#include "olecvt_run.h"

#include <ostream>
#include <string>
#include <vector>

namespace bramhold {

// The file's bytes; false when it cannot be read.
bool readFile(const std::string& path, std::vector<uint8_t>& bytes);
// Writes the bytes to the c-directory's "c:\m.wmf"; false on failure (said on err).
bool writeViaFile(const std::vector<uint8_t>& bytes, std::ostream& err);

// TEXT with each word "@FILE" replaced by the hexadecimal handle of a
// metafile made from FILE (enhanced or standard by its bytes); the handles
// made are added to handles.  False (said on err) when a FILE cannot be read.
struct MadeMetafile {
    bool enhanced = false;
    void* handle = nullptr;
};
bool replaceFileWords(const std::string& text, std::string& out, std::vector<MadeMetafile>& handles,
                      std::ostream& err);

// The steps of runOlecvt's design options over the loaded module (see there).
int runDesignSteps(const OlecvtArgs& p, const std::vector<uint8_t>& input, vennadok::LoadedModule& module,
                   std::ostream& err);

}  // namespace bramhold
