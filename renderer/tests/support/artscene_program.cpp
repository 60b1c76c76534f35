// The artscene program fixture (see artscene_program.h).
#include "artscene_program.h"

#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace renderertest {

// Each run overwrites scene.art, out.txt and err.txt, so results must be taken from the returned
// ProgramRun. The code stays -1 when the shell itself did not exit normally.
ProgramRun ArtsceneProgram::run(const std::string& arguments, const std::string& script, const std::string& environment) {
    writeFile("scene.art", script);
    // The arguments go to the shell unquoted so that it splits them; one that contains spaces
    // needs its own quotes, as probe has.
    const std::string command = "cd '" + dir.string() + "' && " + environment + " '" ARTSCENE_PATH "' " + arguments +
                                " >out.txt 2>err.txt";
    ProgramRun r;
    const int status = std::system(command.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile((dir / "out.txt").string());
    r.err = readFile((dir / "err.txt").string());
    return r;
}

// A record is a little-endian header word, opcode in the upper half and word count in the lower,
// followed by that many words: 0x004C0001 means opcode 76 with one word. A record cut short at the
// end is dropped, and an unreadable file gives an empty list.
std::vector<ForwardedMessage> ArtsceneProgram::traceRecords(const std::string& name) const {
    const std::string bytes = readFile((dir / name).string());
    const auto word = [&](size_t at) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    };
    std::vector<ForwardedMessage> records;
    for (size_t at = 0; at + 4 <= bytes.size();) {
        const uint32_t header = word(at);
        const size_t count = header & 0xffff;
        at += 4;
        if (at + 4 * count > bytes.size()) break;
        ForwardedMessage m{static_cast<int>(header >> 16), {}};
        for (size_t i = 0; i < count; ++i, at += 4) m.words.push_back(word(at));
        records.push_back(std::move(m));
    }
    return records;
}

bool ArtsceneProgram::readPng(const std::string& name, Picture& picture) const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, (dir / name).string().c_str()) == 0) return false;
    image.format = PNG_FORMAT_RGBA;
    // The header gives the size, so the picture is allocated before the pixels are read into it.
    // If that read fails, the caller's picture has already been replaced.
    picture = Picture(static_cast<int>(image.width), static_cast<int>(image.height));
    if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return false;
    }
    // Black is the canvas the host view starts with: nothing drawn there.
    for (uint32_t& p : picture.pixels) p = (p & 0xffffffu) == 0 ? 0 : (p & 0xffffffu);
    return true;
}

}  // namespace renderertest
