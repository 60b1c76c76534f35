// The GoogleTest fixture for tests that load modules into the host
// stand-in: every test starts from a clean host with output captured, loads
// modules the host's way, and ends with a leak check of the host heap.
#pragma once

#include "loaded_module.h"
#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vennadok {

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override;
    // Unloads the modules, then fails the test when host blocks allocated
    // during it are still live (unless they were expected) or a module
    // freed something that was not a host block.
    void TearDown() override;

    // Loads a module and calls initialize once; a failure to load or a
    // refusal fails the test and gives null.
    LoadedModule* loadModule(const std::string& name, int32_t hostVersion = ZEL_HOST_VERSION);
    // Unloads a module loaded here.
    void unloadModule(LoadedModule* module);

    // Host blocks that a test may leave live at its end (blocks a module
    // keeps on purpose until it is unloaded are not among them).
    size_t expectedLiveBlocks = 0;

    // The texts the host showed with dlmSystem_displayError, in order.
    static std::vector<std::string> displayedErrors();

private:
    size_t liveAtStart_ = 0;
    std::vector<std::unique_ptr<LoadedModule>> modules_;
};

}  // namespace vennadok
