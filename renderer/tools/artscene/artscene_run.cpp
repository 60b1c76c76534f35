// The artscene run: options, the script check, loading the module, the
// statements in order with their output lines, and the leak check.
#include "artscene_run.h"

#include "artscene_png.h"
#include "artscene_script.h"
#include "artscene_signature.h"
#include "loaded_module.h"
#include "vennadok_test.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

namespace artscene {
namespace {

constexpr char kUsage[] = "usage: artscene [--module FILE] [--size WxH] [--png FILE] [--leaks] SCRIPT\n";
constexpr int kExitSlot = 0;
constexpr int kTargetSlot = 195;

struct Options {
    std::string module = "glistova";
    int width = 1280;
    int height = 1024;
    std::string png;
    bool leaks = false;
    std::string script;
};

// Takes two numbers from 1 to 16384 with x or X between them. The outputs are written only on
// success, so a rejected text leaves the caller's values as they were.
bool parseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // The fourth conversion exists to catch trailing text: 640x480 converts three items and
    // passes, 640x480a converts four and 640x only two, so both are rejected.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

bool parseOptions(const std::vector<std::string>& args, Options& o, std::ostream& err) {
    bool haveScript = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        std::string size;
        if (a == "--module") {
            if (!value(o.module)) break;
        } else if (a == "--size") {
            if (!value(size) || !parseSize(size, o.width, o.height)) {
                err << "artscene: bad --size " << size << "\n";
                return false;
            }
        } else if (a == "--png") {
            if (!value(o.png)) break;
        } else if (a == "--leaks") {
            o.leaks = true;
        } else if (!haveScript && (a == "-" || !a.starts_with("--"))) {
            o.script = a;
            haveScript = true;
        } else {
            // An unknown option or a second script lands here; clearing the flag makes the usage
            // text appear even when a script was already found.
            haveScript = false;
            break;
        }
    }
    if (!haveScript) err << kUsage;
    return haveScript;
}

// Storage behind the address arguments of one call.
struct CallStorage {
    // The called function gets pointers into the inner buffers. Growing the outer vector moves the
    // inner vectors but keeps their heap buffers in place, so addresses taken for earlier
    // arguments stay valid. The separate allocations in places serve the same purpose.
    std::vector<std::vector<uint32_t>> words;
    std::vector<std::vector<double>> doubles;
    std::vector<std::unique_ptr<void*>> places;
};

// Runs statements one at a time and keeps what passes between them: the current drawing target and
// whether slot 0 was called. It holds references, so the options, module and stream must outlive
// it.
class Runner {
public:
    Runner(const Options& o, vennadok::LoadedModule& m, std::ostream& out) : options_(o), module_(m), out_(out) {}

    // False with a reason when the statement failed.
    bool run(const Statement& s, std::string& reason) {
        switch (s.kind) {
            case Statement::SLOT:
                return callSlot(s, reason);
            case Statement::DLM:
                return callExport(s, reason);
            case Statement::SET:
                return setWord(s, reason);
            case Statement::VIEW:
                return openView(s.slot, reason);
            case Statement::PNG:
                return writeCanvas(s.name, reason);
            case Statement::FRAME_PNG:
                reason = "the screen cannot be read back for " + s.name;
                return false;
            case Statement::HOST:
                return setHost(s, reason);
        }
        return false;
    }

    // The drawing target's canvas into a PNG file.
    bool writeCanvas(const std::string& file, std::string& reason) {
        int32_t width = 0, height = 0;
        const uint32_t* canvas = target_ != nullptr ? vennadokTest_canvas(target_, &width, &height) : nullptr;
        if (canvas == nullptr) {
            reason = "no view is the drawing target for " + file;
            return false;
        }
        return writePng(file, canvas, width, height, reason);
    }

    bool exitCalled() const { return exitCalled_; }

    // Slot 0, for the leak check; false when the module has no entry points.
    bool callExit() {
        void* f = slotEntry(kExitSlot);
        if (f == nullptr) return false;
        slotSignatures()[kExitSlot].invoke(f, {});
        exitCalled_ = true;
        return true;
    }

private:
    // Creates host view n once, then makes its window the drawing target.
    bool openView(int n, std::string& reason) {
        // A view that already exists is reused with the size it was opened with, so a repeated
        // view statement only switches the target.
        if (zelWindow_viewWindowGet(n) == nullptr && vennadokTest_openView(n, options_.width, options_.height) != 0) {
            reason = "cannot open host view " + std::to_string(n);
            return false;
        }
        void* f = slotEntry(kTargetSlot);
        if (f == nullptr) {
            reason = "the module has no entry point for the drawing target";
            return false;
        }
        // Remembered on the host side for writeCanvas and passed to the module as the single
        // argument of slot 195, so both refer to the same window.
        target_ = zelWindow_viewWindowGet(n);
        CallValue window;
        window.address = target_;
        slotSignatures()[kTargetSlot].invoke(f, {window});
        return true;
    }

    // Dispatches on the field name to the host's setters. The list must already hold as many
    // numbers as the field needs, for example four for tcb position, because the branches index it
    // directly.
    bool setHost(const Statement& s, std::string& reason) {
        const std::vector<double>& n = s.numbers;
        const auto view = n.empty() ? 0 : static_cast<int32_t>(n[0]);
        if (s.field == "tcb distance") {
            vennadokTest_setCameraDistance(view, n[1]);
        } else if (s.field == "tcb position") {
            vennadokTest_setCameraPosition(view, n[1], n[2], n[3]);
        } else if (s.field == "tcb mode") {
            // Going through int64_t keeps the low 32 bits of a negative number: -1 becomes
            // 0xFFFFFFFF. A direct conversion from a negative double to an unsigned type is
            // undefined.
            vennadokTest_setViewMode(view, static_cast<uint32_t>(static_cast<int64_t>(n[1])));
        } else if (s.field == "tcb flags") {
            vennadokTest_setViewFlags(view, static_cast<uint32_t>(static_cast<int64_t>(n[1])));
        } else if (s.field == "units") {
            vennadokTest_setUnitFactors(static_cast<uint32_t>(n[0]), static_cast<uint32_t>(n[1]));
        } else if (s.field == "material") {
            vennadokTest_setMaterial(1, static_cast<int32_t>(n[0]), n[1], n[2]);
        } else if (s.field == "material none") {
            vennadokTest_setMaterial(0, 0, 0, 0);
        } else if (s.field == "light") {
            vennadokTest_addDesignLight(static_cast<int32_t>(n[0]), static_cast<int32_t>(n[1]), n[2], n[3], n[4], n[5],
                                        n.data() + 6);
        } else if (s.field == "pelk") {
            vennadokTest_setPelkMode(static_cast<unsigned char>(n[0]));
        } else if (s.field == "info none") {
            vennadokTest_setRenderInfoAvailable(0);
        } else if (s.field == "info i32") {
            const auto value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(n[1])));
            vennadokTest_setRenderInfoAvailable(1);
            vennadokTest_setRenderInfo(static_cast<size_t>(n[0]), &value, sizeof value);
        } else if (s.field == "info f64") {
            vennadokTest_setRenderInfoAvailable(1);
            vennadokTest_setRenderInfo(static_cast<size_t>(n[0]), &n[1], sizeof n[1]);
        } else {
            reason = "unknown host field " + s.field;
            return false;
        }
        return true;
    }

    // DRUXexit is used as the start of a table of pointers, so slot n is read n pointers past the
    // symbol; with 8-byte pointers slot 195 is at byte 1560. Null covers both a missing table and
    // an empty entry.
    void* slotEntry(int slot) const {
        auto* entries = static_cast<void**>(module_.symbol("DRUXexit"));
        return entries != nullptr ? entries[slot] : nullptr;
    }

    bool callSlot(const Statement& s, std::string& reason) {
        void* f = slotEntry(s.slot);
        if (f == nullptr) {
            reason = module_.symbol("DRUXexit") == nullptr ? "the module has no entry points (DRUXexit)"
                                                           : "slot " + std::to_string(s.slot) + " has no entry point";
            return false;
        }
        // Noted so that the leak check does not call slot 0 a second time.
        if (s.slot == kExitSlot) exitCalled_ = true;
        call(slotSignatures()[s.slot], f, s);
        return true;
    }

    bool callExport(const Statement& s, std::string& reason) {
        void* f = module_.symbol(s.name.c_str());
        if (f == nullptr) {
            reason = "the module has no export " + s.name;
            return false;
        }
        // dlmSignature must know the name by the time the statement gets here, as its result is
        // dereferenced directly.
        call(*dlmSignature(s.name), f, s);
        return true;
    }

    // The slot member of the statement carries the value here: the plain integer for
    // dlmARTgorvexInfo, otherwise a host view number, with -1 for a null window.
    bool setWord(const Statement& s, std::string& reason) {
        void* word = module_.symbol(s.name.c_str());
        if (word == nullptr) {
            reason = "the module has no data word " + s.name;
            return false;
        }
        // This word is stored as 32 bits while the others take a pointer, so the width of the
        // store depends on the name; a pointer-sized store here could overwrite what follows the
        // word.
        if (s.name == "dlmARTgorvexInfo") {
            *static_cast<int32_t*>(word) = s.slot;
            return true;
        }
        void* window = s.slot == -1 ? nullptr : zelWindow_viewWindowGet(s.slot);
        if (s.slot != -1 && window == nullptr) {
            reason = "host view " + std::to_string(s.slot) + " is not open";
            return false;
        }
        *static_cast<void**>(word) = window;
        return true;
    }

    // Turns the script's arguments into call values, invokes the function and prints one line if
    // there is a result or an output argument. storage must live until the line is built, since
    // the outputs are read back from it after the call.
    void call(const Signature& signature, void* f, const Statement& s) {
        CallStorage storage;
        std::vector<CallValue> values;
        bool printed = signature.result != 'v';
        for (size_t i = 0; i < s.args.size(); ++i) {
            const Argument& a = s.args[i];
            CallValue v;
            switch (a.kind) {
                case Argument::INTEGER:
                    // An integer fills all three forms, so the same script number can serve an
                    // integer, a float or an address parameter; 0 thus gives a null pointer.
                    // Values above the signed range wrap, 4294967295 becoming -1.
                    v.integer = static_cast<int32_t>(static_cast<uint32_t>(a.integer));
                    v.real = static_cast<float>(a.integer);
                    v.address = reinterpret_cast<void*>(static_cast<intptr_t>(a.integer));
                    break;
                case Argument::REAL:
                    v.real = static_cast<float>(a.real);
                    break;
                case Argument::TEXT:
                    v.address = const_cast<char*>(a.text.c_str());
                    break;
                case Argument::OUT:
                case Argument::OUT_FLOAT:
                    printed = true;
                    [[fallthrough]];
                case Argument::WORDS:
                    // The function works on a copy, so the statement keeps its initial words and,
                    // with them, the count to print.
                    storage.words.push_back(a.words);
                    // An empty list still needs a real address, and data() of an empty vector may
                    // be null. The extra word is not printed.
                    if (storage.words.back().empty()) storage.words.back().push_back(0);
                    v.address = storage.words.back().data();
                    break;
                case Argument::DOUBLES:
                    storage.doubles.push_back(a.doubles);
                    if (storage.doubles.back().empty()) storage.doubles.back().push_back(0);
                    v.address = storage.doubles.back().data();
                    break;
                case Argument::AT:
                    printed = true;
                    storage.places.push_back(std::make_unique<void*>(nullptr));
                    v.address = storage.places.back().get();
                    break;
            }
            values.push_back(v);
        }
        const CallResult r = signature.invoke(f, values);
        if (!printed) return;
        char text[64];
        std::string line = std::to_string(s.line) + ":";
        if (r.kind == 'v') {
            line += " -";
        } else if (r.kind == 'f') {
            std::snprintf(text, sizeof text, " %.9g", r.real);
            line += text;
        } else {
            line += " " + std::to_string(r.integer);
        }
        size_t wordList = 0, place = 0;
        for (const Argument& a : s.args) {
            // Input word lists share storage.words with the outputs, so they must be counted too:
            // in a call with one input list followed by one output, the output is at index 1.
            if (a.kind == Argument::WORDS) ++wordList;
            if (a.kind == Argument::OUT || a.kind == Argument::OUT_FLOAT) {
                const std::vector<uint32_t>& words = storage.words[wordList++];
                for (size_t i = 0; i < a.words.size(); ++i) line += " " + wordText(words[i], a.kind);
            }
            if (a.kind == Argument::AT) {
                const auto* stored = static_cast<const uint32_t*>(*storage.places[place++]);
                if (stored == nullptr) {
                    line += " null";
                } else {
                    // A call that answers how many words it stored (slot 22)
                    // bounds what is read there.
                    const int64_t count = r.kind == 'i' && r.integer >= 0 ? std::min(a.integer, r.integer) : a.integer;
                    // With a limit of 8 in the script and an integer result of 3, three words are
                    // printed; a negative result leaves the limit at 8.
                    for (int64_t i = 0; i < count; ++i) line += " " + wordText(stored[i], Argument::OUT);
                }
            }
        }
        // Flushed per line so that the lines already produced are not lost when a later call ends
        // the process.
        out_ << line << "\n" << std::flush;
    }

    // Prints the same 32 bits as a signed integer or as a float: 0xFFFFFFFF as OUT gives -1, and
    // 0x3F800000 as OUT_FLOAT gives 1.
    static std::string wordText(uint32_t word, Argument::Kind kind) {
        if (kind == Argument::OUT) return std::to_string(static_cast<int32_t>(word));
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", std::bit_cast<float>(word));
        return text;
    }

    const Options& options_;
    vennadok::LoadedModule& module_;
    std::ostream& out_;
    bool exitCalled_ = false;
    void* target_ = nullptr;  // the window of the last view statement
};

}  // namespace

int runArtscene(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    Options o;
    if (!parseOptions(args, o, err)) return EXIT_REJECTED;

    std::vector<Statement> statements;
    int errorLine = 0;
    std::string reason;
    std::ifstream file;
    std::istream* script = &in;
    if (o.script != "-") {
        file.open(o.script, std::ios::binary);
        if (!file) {
            err << "artscene: " << o.script << ": cannot open the script\n";
            return EXIT_REJECTED;
        }
        script = &file;
    }
    // The whole script is read before the module is loaded, so a mistake found in the last
    // statement stops the run before the first one has any effect.
    if (!readScript(*script, statements, errorLine, reason)) {
        err << "artscene: " << o.script << ":" << errorLine << ": " << reason << "\n";
        return EXIT_REJECTED;
    }

    std::string error;
    std::unique_ptr<vennadok::LoadedModule> module = vennadok::LoadedModule::load(o.module, error);
    if (!module) {
        err << "artscene: cannot load " << o.module << ": " << error << "\n";
        return EXIT_NO_MODULE;
    }
    int result = 0;
    // Success needs both a true return and a result of 0. The message prefers the error text and
    // falls back on the number when that text is empty.
    if (!module->initialize(ZEL_HOST_VERSION, result, error) || result != 0) {
        err << "artscene: " << o.module << ": initialize " << (error.empty() ? "answered " + std::to_string(result) : error)
            << "\n";
        return EXIT_NO_MODULE;
    }

    Runner runner(o, *module, out);
    // The first failure ends the run, so later statements, the --png picture and the leak check
    // are skipped.
    for (const Statement& s : statements) {
        if (!runner.run(s, reason)) {
            err << "artscene: " << o.script << ":" << s.line << ": " << reason << "\n";
            return EXIT_FAILED;
        }
    }
    if (!o.png.empty() && !runner.writeCanvas(o.png, reason)) {
        err << "artscene: " << o.png << ": " << reason << "\n";
        return EXIT_FAILED;
    }
    if (o.leaks) {
        // An exit made by the script itself counts. A module without entry points has nothing to
        // call, and the blocks are counted all the same.
        if (!runner.exitCalled()) runner.callExit();
        // The render contexts stay allocated while the module is loaded.
        const size_t remaining = vennadokTest_liveTaggedBlocks("Drux");
        if (remaining != 0) {
            err << "artscene: " << remaining << " \"Drux\" blocks remain after the exit\n";
            return EXIT_LEAKS;
        }
    }
    return EXIT_DONE;
}

}  // namespace artscene
