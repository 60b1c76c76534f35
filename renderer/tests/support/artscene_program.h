// The artscene program run in a test's own directory: its exit code and
// output, the records of the pipe trace it leaves there, and its PNG files
// read back as pictures.
#pragma once

#include "board_fixture.h"
#include "pipe_fixture.h"
#include "scene_picture.h"

#include <string>
#include <vector>

namespace renderertest {

struct ProgramRun {
    int code = -1;
    std::string out, err;
};

class ArtsceneProgram : public BoardFixture {
protected:
    // Runs artscene with the arguments over script (written as scene.art);
    // environment goes in front of the command.
    ProgramRun run(const std::string& arguments, const std::string& script, const std::string& environment = "");
    // The records of a trace file in the test's directory, in order.
    std::vector<ForwardedMessage> traceRecords(const std::string& name) const;
    // An 8-bit RGB PNG file of the test's directory; false when it cannot
    // be read.
    bool readPng(const std::string& name, Picture& picture) const;

    const std::string probe = std::string("--module '") + ARTSCENE_PROBE_PATH + "' ";
};

}  // namespace renderertest
