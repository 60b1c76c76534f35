// The module-test fixture (see host_fixture.h).
#include "host_fixture.h"

#include <algorithm>

namespace vennadok {

void HostFixture::SetUp() {
    vennadokTest_reset();
    vennadokTest_setCapture(1);
    liveAtStart_ = vennadokTest_liveBlocks();
}

void HostFixture::TearDown() {
    modules_.clear();
    EXPECT_EQ(vennadokTest_liveBlocks(), liveAtStart_ + expectedLiveBlocks)
        << "host heap blocks leaked by the test";
    EXPECT_EQ(vennadokTest_badFrees(), 0u) << "frees of blocks that were not host blocks";
    vennadokTest_reset();
}

LoadedModule* HostFixture::loadModule(const std::string& name, int32_t hostVersion) {
    std::string error;
    std::unique_ptr<LoadedModule> module = LoadedModule::load(name, error);
    if (!module) {
        ADD_FAILURE() << "cannot load " << name << ": " << error;
        return nullptr;
    }
    int result = 0;
    if (!module->initialize(hostVersion, result, error)) {
        ADD_FAILURE() << name << ": " << error;
        return nullptr;
    }
    if (result != 0) {
        ADD_FAILURE() << name << ": initialize refused with " << result;
        return nullptr;
    }
    modules_.push_back(std::move(module));
    return modules_.back().get();
}

void HostFixture::unloadModule(LoadedModule* module) {
    auto it = std::find_if(modules_.begin(), modules_.end(),
                           [module](const auto& m) { return m.get() == module; });
    if (it != modules_.end()) modules_.erase(it);
}

std::vector<std::string> HostFixture::displayedErrors() {
    std::vector<std::string> texts;
    for (size_t i = 0; i < vennadokTest_displayedErrorCount(); ++i) {
        texts.emplace_back(vennadokTest_displayedError(i));
    }
    return texts;
}

}  // namespace vennadok
