// The fixture of the module tests: a clean host, a scratch c-directory, and
// bramhold.so loaded the host's way, with its exports and its trace log.
#pragma once

#include "bramhold.h"
#include "host_fixture.h"
#include "ole_test_support.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace oletest {

struct BramholdExports {
    decltype(&bramholdUtil_getConfiguration) getConfiguration;
    decltype(&bramholdUtil_getConfigInt) getConfigInt;
    decltype(&bramholdUtil_getConfigDouble) getConfigDouble;
    decltype(&bramholdUtil_getConfigString) getConfigString;
    decltype(&bramholdUtil_getConfigIntArray) getConfigIntArray;
    decltype(&log_printf) logPrintf;
    decltype(&bramhold_getOleStorageFilenameFromDgnName) storageName;
    decltype(&bramhold_waitForSingleObject) wait;
    decltype(&bramholdUtil_openCompletionBar) openBar;
    decltype(&bramholdUtil_updateCompletionBar) updateBar;
    decltype(&bramholdUtil_closeCompletionBar) closeBar;
    decltype(&bramholdUtil_fontNumberFromName) fontNumber;
    decltype(&bramholdUtil_freeUsingIMalloc) freeUsingIMalloc;
};

class BramholdModule : public vennadok::HostFixture {
protected:
    void SetUp() override;

    // The trace log's lines so far.
    std::vector<std::string> logLines() const;
    // The settings as the last listing shows them: key -> value text.
    std::map<std::string, std::string> listing();

    std::unique_ptr<ScratchDir> dir_;
    vennadok::LoadedModule* module_ = nullptr;
    BramholdExports x_{};
};

}  // namespace oletest
