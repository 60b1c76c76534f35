// dbprobe's options, loading the module with the host stand-in's loader and
// call handler, and the scripts run one after the other.
#include "dbprobe_run.h"

#include "dbprobe_capture.h"
#include "dbprobe_host.h"
#include "dbprobe_session.h"

#include "loaded_module.h"
#include "vennadok_test.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace dbprobe {

namespace {

// The call-back words dbprobe hands the module.
constexpr intptr_t kCallbackWord1 = 0x64620001;
constexpr intptr_t kCallbackWord2 = 0x64620002;

struct ScriptInput {
    enum Kind { Text, File, Stdin } kind;
    std::string value;
};

struct ProbeOptions {
    std::string module;
    HostAnswers host;
    bool lengths = false;
    bool rowsOnly = false;
    std::vector<ScriptInput> inputs;
};

constexpr const char* kUsage =
    "usage: dbprobe -m MODULE [-d BASE] [-c NAME=VALUE]... [-l] [-r] [-e SCRIPT | FILE | -]...\n";

std::optional<ProbeOptions> parseOptions(const std::vector<std::string>& args, std::string& error) {
    ProbeOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if ((a == "-m" || a == "-d" || a == "-c" || a == "-e") && !hasValue) {
            error = a + " needs a value";
            return std::nullopt;
        }
        if (a == "-m") {
            o.module = args[++i];
        } else if (a == "-d") {
            o.host.base = args[++i];
        } else if (a == "-c") {
            const std::string& setting = args[++i];
            const size_t eq = setting.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "bad setting " + setting + " (NAME=VALUE)";
                return std::nullopt;
            }
            o.host.config[setting.substr(0, eq)] = setting.substr(eq + 1);
        } else if (a == "-l") {
            o.lengths = true;
        } else if (a == "-r") {
            o.rowsOnly = true;
        } else if (a == "-e") {
            o.inputs.push_back({ScriptInput::Text, args[++i]});
        } else if (a == "-") {
            o.inputs.push_back({ScriptInput::Stdin, a});
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return std::nullopt;
        } else {
            o.inputs.push_back({ScriptInput::File, a});
        }
    }
    if (o.module.empty()) {
        error = "no module (-m)";
        return std::nullopt;
    }
    return o;
}

// Feeds every line of one input to the session: 0 done, 2 usage error.
int runInput(const ScriptInput& input, ProbeSession& session) {
    ScriptReader reader;
    std::string error;
    auto feed = [&](const std::string& line) {
        if (std::optional<ScriptItem> item = reader.addLine(line)) return session.run(*item, error);
        return true;
    };
    bool ok = true;
    if (input.kind == ScriptInput::Text) {
        size_t start = 0;
        while (ok && start < input.value.size()) {
            size_t end = input.value.find('\n', start);
            if (end == std::string::npos) end = input.value.size();
            ok = feed(input.value.substr(start, end - start));
            start = end + 1;
        }
        if (ok) {
            if (std::optional<ScriptItem> last = reader.finish()) ok = session.run(*last, error);
        }
    } else {
        FILE* in = input.kind == ScriptInput::Stdin ? stdin : std::fopen(input.value.c_str(), "r");
        if (in == nullptr) {
            std::fprintf(stderr, "dbprobe: cannot read %s\n", input.value.c_str());
            return 2;
        }
        char* line = nullptr;
        size_t capacity = 0;
        ssize_t n = 0;
        while (ok && (n = getline(&line, &capacity, in)) >= 0) {
            std::string text(line, static_cast<size_t>(n));
            if (!text.empty() && text.back() == '\n') text.pop_back();
            ok = feed(text);
        }
        std::free(line);
        if (in != stdin) std::fclose(in);
        if (ok && reader.inStatement()) {
            error = input.value + ": the last statement has no closing ;";
            ok = false;
        }
    }
    if (ok) return 0;
    std::fprintf(stderr, "dbprobe: %s\n", error.c_str());
    return 2;
}

}  // namespace

int runDbprobe(const std::vector<std::string>& args) {
    std::string error;
    std::optional<ProbeOptions> options = parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "dbprobe: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    std::unique_ptr<vennadok::LoadedModule> module = vennadok::LoadedModule::load(options->module, error);
    int initialized = -1;
    if (!module || !module->initialize(ZEL_HOST_VERSION, initialized, error) || initialized != 0) {
        std::fprintf(stderr, "dbprobe: cannot load %s: %s\n", options->module.c_str(),
                     error.empty() ? "initialize refused" : error.c_str());
        return 2;
    }
    auto* initializeDlm = module->function<int(intptr_t, intptr_t)>("extmain_initializeDLM");
    auto* process = module->function<int(void*)>("extmain_processRequest");
    if (initializeDlm == nullptr || process == nullptr) {
        std::fprintf(stderr, "dbprobe: %s is no database server module\n", options->module.c_str());
        return 2;
    }
    PrintfCapture capture;
    if (!capture.start()) {
        std::fprintf(stderr, "dbprobe: cannot capture the module's output\n");
        return 2;
    }
    ProbeOutput output(capture.realStdout(), stderr, options->rowsOnly);
    options->host.output = &output;
    vennadokTest_setCallHandler(answerCallBack, &options->host);
    initializeDlm(kCallbackWord1, kCallbackWord2);
    ProbeSession session(process, output, capture, options->lengths);
    int result = 0;
    for (const ScriptInput& input : options->inputs) {
        result = runInput(input, session);
        if (result != 0) break;
    }
    session.finish();
    vennadokTest_setCallHandler(nullptr, nullptr);
    if (result != 0) return result;
    return session.anyFailed() ? 1 : 0;
}

}  // namespace dbprobe
