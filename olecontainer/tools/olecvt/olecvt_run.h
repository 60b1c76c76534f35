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
    std::string designFile;     // --design: loaded before the design steps
    bool addNew = false;        // --add-new: w_addnew on INPUT through "c:\\m.wmf"
    std::optional<std::string> updateText;  // --update: w_updategg, "@FILE" words made handles
    std::string designOutFile;  // --design-out: the design after the steps
    bool designSteps() const { return !designFile.empty() || addNew || updateText || !designOutFile.empty(); }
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
//        [--design FILE] [--add-new] [--update TEXT] [--design-out FILE]
// 0 when a chain was produced (or no INPUT was given), 1 when nothing was,
// 2 for a usage error, an unreadable INPUT or a module that does not load.
// With any design option the design steps run instead of the translation:
// load, add INPUT as a new group, update a group, save; 0 when every step
// succeeded, 1 when the module refused one, 2 for a file that does not
// load, read or write.
int runOlecvt(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace bramhold
