// The test host's work (see zelhost_run.h).
#include "zelhost_run.h"

#include "loaded_module.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace vennadok {

namespace {

constexpr const char* kUsage = "usage: zelhost [--host-version N] MODULE [EXPORT ...]\n";

// A whole number in C notation (decimal, 0x hexadecimal, 0 octal).
bool parseVersion(const std::string& text, int32_t& version) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
    version = static_cast<int32_t>(value);
    return true;
}

}  // namespace

int runZelhost(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    int32_t version = ZEL_HOST_VERSION;
    size_t next = 0;
    if (next < args.size() && args[next] == "--host-version") {
        if (next + 1 >= args.size() || !parseVersion(args[next + 1], version)) {
            err << "zelhost: bad host version\n" << kUsage;
            return 1;
        }
        next += 2;
    }
    if (next >= args.size() || args[next].empty() || args[next][0] == '-') {
        err << kUsage;
        return 1;
    }
    std::string error;
    std::unique_ptr<LoadedModule> module = LoadedModule::load(args[next], error);
    if (!module) {
        err << "zelhost: " << error << "\n";
        return 1;
    }
    int result = 0;
    if (!module->initialize(version, result, error)) {
        err << "zelhost: " << args[next] << ": " << error << "\n";
        return 1;
    }
    if (result != 0) {
        module.reset();
        out << "refused\n";
        return 2;
    }
    for (size_t i = next + 1; i < args.size(); ++i) {
        auto* call = module->function<int()>(args[i].c_str());
        if (call == nullptr) {
            err << "zelhost: " << args[i] << ": no such export\n";
            return 1;
        }
        out << args[i] << " = " << call() << "\n";
        out.flush();
    }
    return 0;
}

}  // namespace vennadok
