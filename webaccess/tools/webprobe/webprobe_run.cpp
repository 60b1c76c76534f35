// webprobe: options, loading the module, the request and its report.
#include "webprobe_run.h"

#include "loaded_module.h"
#include "pomerin.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace pomerin {

namespace {

struct ProbeOption {
    int32_t protocol;
    std::string key;
    std::string value;
};

struct ProbeArgs {
    std::string method = "GET";
    std::string credentials;
    uint32_t ims = 0;
    std::vector<ProbeOption> options;
    int stopAfterMs = -1;
    std::string url;
    std::string file;
};

// The module's exports webprobe calls.
struct Exports {
    int32_t (*initialize)();
    int32_t (*unload)();
    WebJob* (*begin)(const char*, const char*, const char*, const char*, intptr_t, uint32_t);
    int32_t (*progress)(WebJob*, int32_t*, int32_t*, int32_t*);
    int32_t (*finish)(WebJob*);
    uint32_t (*lastModified)(WebJob*);
    int32_t (*stop)(WebJob*);
    int32_t (*setOption)(int32_t, const char*, const char*);
};

bool parseNumber(const std::string& text, long long low, long long high, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && out >= low && out <= high;
}

std::optional<ProbeArgs> parse(const std::vector<std::string>& args, std::ostream& err) {
    ProbeArgs p;
    std::vector<std::string> words;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        long long n = 0;
        if (a == "--method" && hasValue) {
            p.method = args[++i];
        } else if (a == "--cred" && hasValue) {
            p.credentials = args[++i];
        } else if (a == "--ims" && hasValue && parseNumber(args[i + 1], 0, UINT32_MAX, n)) {
            p.ims = static_cast<uint32_t>(n);
            ++i;
        } else if (a == "--stop-after" && hasValue && parseNumber(args[i + 1], 0, 3600000, n)) {
            p.stopAfterMs = static_cast<int>(n);
            ++i;
        } else if (a == "--opt" && hasValue) {
            const std::string& o = args[++i];
            const size_t colon = o.find(':');
            const size_t eq = o.find('=', colon == std::string::npos ? 0 : colon);
            if (colon == std::string::npos || eq == std::string::npos || eq == colon + 1 ||
                !parseNumber(o.substr(0, colon), INT32_MIN, INT32_MAX, n)) {
                err << "webprobe: bad option " << o << " (PROTO:KEY=VALUE)\n";
                return std::nullopt;
            }
            p.options.push_back({static_cast<int32_t>(n), o.substr(colon + 1, eq - colon - 1), o.substr(eq + 1)});
        } else if (a.rfind("--", 0) == 0) {
            err << "webprobe: unknown or incomplete option " << a << "\n";
            return std::nullopt;
        } else {
            words.push_back(a);
        }
    }
    if (words.size() != 2) {
        err << "usage: webprobe [--method M] [--cred USER:PASS] [--ims T] [--opt PROTO:KEY=VALUE]"
               " [--stop-after MS] URL FILE\n";
        return std::nullopt;
    }
    p.url = words[0];
    p.file = words[1];
    return p;
}

template <class F>
bool find(const vennadok::LoadedModule& m, const char* name, F& f, std::ostream& err) {
    f = m.function<std::remove_pointer_t<F>>(name);
    if (!f) err << "webprobe: pomerin has no export " << name << "\n";
    return f != nullptr;
}

// Why the module refuses a request, as far as the arguments tell.
std::string refusal(const ProbeArgs& p) {
    if (p.url.empty()) return "the URL is empty";
    if (p.url.size() >= 1024) return "the URL has 1024 characters or more";
    if (p.method.empty() || p.method.size() >= 20) return "the method is empty or has 20 characters or more";
    if (p.method == "PUT") return "the file to send cannot be read, or the URL names no protocol the module serves";
    return "the URL names no protocol the module serves (http, https, ftp, gopher, file)";
}

int run(const ProbeArgs& p, const Exports& x, std::ostream& out, std::ostream& err) {
    for (const ProbeOption& o : p.options) x.setOption(o.protocol, o.key.c_str(), o.value.c_str());
    const auto begun = std::chrono::steady_clock::now();
    WebJob* job = x.begin(p.method.c_str(), p.url.c_str(), p.file.empty() ? nullptr : p.file.c_str(),
                          p.credentials.empty() ? nullptr : p.credentials.c_str(), 0, p.ims);
    if (!job) {
        err << "webprobe: request refused: " << refusal(p) << "\n";
        return 2;
    }
    int32_t received = 0, expected = 0, state = 0, last = 0;
    bool stopped = false;
    while (true) {
        if (x.progress(job, &received, &expected, &state) != 0) break;
        if (state != last) {
            out << "state=" << state << "\n";
            last = state;
        }
        if (state == WEBJOB_FAILED || state == WEBJOB_DONE) break;
        if (p.stopAfterMs >= 0 && !stopped &&
            std::chrono::steady_clock::now() - begun >= std::chrono::milliseconds(p.stopAfterMs)) {
            x.stop(job);
            stopped = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const uint32_t lastmod = x.lastModified(job);
    const int32_t result = x.finish(job);
    out << "state=" << state << " result=" << result << " received=" << received << " expected=" << expected
        << " lastmod=" << lastmod << "\n";
    return state == WEBJOB_DONE ? 0 : 1;
}

}  // namespace

int runWebprobe(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::optional<ProbeArgs> p = parse(args, err);
    if (!p) return 3;
    std::string error;
    std::unique_ptr<vennadok::LoadedModule> module = vennadok::LoadedModule::load("pomerin", error);
    int initialized = -1;
    if (!module || !module->initialize(ZEL_HOST_VERSION, initialized, error) || initialized != 0) {
        err << "webprobe: cannot load pomerin: " << error << "\n";
        return 3;
    }
    Exports x{};
    if (!find(*module, "webDlm_initialize", x.initialize, err) || !find(*module, "webDlm_unload", x.unload, err) ||
        !find(*module, "webDlm_urlRequestBegin", x.begin, err) ||
        !find(*module, "webDlm_getUrlProgress", x.progress, err) ||
        !find(*module, "webDlm_getUrlFinish", x.finish, err) ||
        !find(*module, "webDlm_getLastModified", x.lastModified, err) ||
        !find(*module, "webDlm_stopBrowser", x.stop, err) || !find(*module, "webDlm_setOption", x.setOption, err))
        return 3;
    if (x.initialize() != 0) {
        err << "webprobe: the web thread did not start\n";
        return 3;
    }
    const int rc = run(*p, x, out, err);
    x.unload();
    return rc;
}

}  // namespace pomerin
