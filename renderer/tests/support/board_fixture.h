// The fixture of the board-layer tests: a clean host, a working directory
// of the test's own (trace files land there), no configuration file unless
// the test writes one, the node print texts collected, and the board taken
// down and its tables rebuilt at the end.
#pragma once

#include "host_fixture.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace renderertest {

class BoardFixture : public vennadok::HostFixture {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // The node print texts since the start of the test.
    static std::vector<std::string>& printedTexts();

protected:
    // How many printed texts contain part.
    static int printedCount(const std::string& part);

    // Writes a file in the test's directory and gives its name.
    std::string writeFile(const std::string& name, const std::string& bytes) const;
    static std::string readFile(const std::string& name);
    // The configuration file becomes name (relative to the test's directory).
    static void useConfig(const std::string& name);

    // Sends one host message (opcode, words) through the link.
    static void send(int opcode, const std::vector<uint32_t>& words);

    std::filesystem::path dir;

private:
    std::filesystem::path previous_;
};

}  // namespace renderertest
