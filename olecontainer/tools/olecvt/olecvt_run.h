// olecvt's work: load bramhold.so as the host does, set and read its
// configuration, and turn a metafile into design elements through it.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace bramhold {

struct OlecvtArgs {
    std::vector<std::pair<std::string, std::string>> settings;  // SECTION_KEY, VALUE
    std::vector<std::string> configTexts;
    bool viaFile = false;
    std::string outFile;
    std::string svgFile;
    std::string cDirectory;
    bool trace = false;
    std::string input;
};

// args without the program name; nullopt after a usage message on err.
std::optional<OlecvtArgs> parseOlecvtArgs(const std::vector<std::string>& args, std::ostream& err);

// A metafile as olecvt hands it on: enhanced or standard, without a
// placeable header.
struct MetafileInput {
    bool enhanced = false;
    std::vector<uint8_t> bytes;
};

// The kind of a metafile's bytes and the bytes without a placeable header.
MetafileInput classifyMetafile(std::vector<uint8_t> bytes);

// olecvt [--set SECTION_KEY=VALUE]... [--config TEXT]... [--via-file]
//        [--out FILE] [--svg FILE] [--cdir DIR] [--trace] [INPUT]
// 0 when a chain was produced (or no INPUT was given), 1 when nothing was,
// 2 for a usage error, an unreadable INPUT or a module that does not load.
int runOlecvt(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace bramhold
