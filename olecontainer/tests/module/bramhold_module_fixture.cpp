// The module tests' fixture (see bramhold_module_fixture.h).
#include "bramhold_module_fixture.h"


namespace oletest {

void BramholdModule::SetUp() {
    HostFixture::SetUp();
    dir_ = std::make_unique<ScratchDir>();
    module_ = loadModule("bramhold");
    ASSERT_NE(module_, nullptr);
    auto find = [&](auto& f, const char* name) {
        f = module_->function<std::remove_pointer_t<std::remove_reference_t<decltype(f)>>>(name);
        ASSERT_NE(f, nullptr) << name;
    };
    find(x_.getConfiguration, "bramholdUtil_getConfiguration");
    find(x_.getConfigInt, "bramholdUtil_getConfigInt");
    find(x_.getConfigDouble, "bramholdUtil_getConfigDouble");
    find(x_.getConfigString, "bramholdUtil_getConfigString");
    find(x_.getConfigIntArray, "bramholdUtil_getConfigIntArray");
    find(x_.logPrintf, "log_printf");
    find(x_.storageName, "bramhold_getOleStorageFilenameFromDgnName");
    find(x_.wait, "bramhold_waitForSingleObject");
    find(x_.openBar, "bramholdUtil_openCompletionBar");
    find(x_.updateBar, "bramholdUtil_updateCompletionBar");
    find(x_.closeBar, "bramholdUtil_closeCompletionBar");
    find(x_.fontNumber, "bramholdUtil_fontNumberFromName");
    find(x_.freeUsingIMalloc, "bramholdUtil_freeUsingIMalloc");
}

std::vector<std::string> BramholdModule::logLines() const {
    return linesOf(readFile(dir_->file("bramhold.log")));
}

std::map<std::string, std::string> BramholdModule::listing() {
    const size_t before = logLines().size();
    x_.getConfiguration("?");
    const std::vector<std::string> lines = logLines();
    std::map<std::string, std::string> values;
    for (size_t i = before; i < lines.size(); ++i) {
        LogLine l;
        if (!parseLogLine(lines[i], l)) continue;
        const size_t keyEnd = l.entry.find(' ');
        const size_t value = l.entry.find_last_of(' ');
        if (keyEnd == std::string::npos || value + 1 >= l.entry.size()) continue;
        values[l.entry.substr(0, keyEnd)] = l.entry.substr(value + 1);
    }
    return values;
}

}  // namespace oletest
