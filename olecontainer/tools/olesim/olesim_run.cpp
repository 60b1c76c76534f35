// olesim's library part: options, loading bramhold.so the host's way, the
// script's commands as host requests, and each command's result line and
// effects (traces, message boxes, message-line texts, host events).
#include "olesim_run.h"

#include "bramhold.h"
#include "fake_servers.h"
#include "loaded_module.h"
#include "vennadok_test.h"
#include "w32lite.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

namespace bramhold {

namespace {

// Plays a script on the calling thread, which stands for the host's: each line is split into
// words, becomes calls to module exports or to the fake servers, and is answered by a result line
// followed by the effects recorded since the command before. runOlesim prepares the module, the
// settings and the recorders; Player keeps what outlives a single command, such as the blocks of
// no-wait requests, the event to wait for and the input ticker. Player must be destroyed before
// the module, since its destructor may still stop the OLE thread through an export.
struct Options {
    std::vector<std::pair<std::string, std::string>> settings;
    std::string cDirectory;
    std::string script;
};

// A word that is neither a complete option nor the first SCRIPT ends in the usage message; this
// covers a lone "-", an empty word, a second SCRIPT and an option without its value.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::ostream& err) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--set" && hasValue) {
            const std::string kv = args[++i];
            // The first "=" splits the setting, so a value may itself contain "=" or be empty, but
            // the key may not be empty.
            const size_t eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) {
                err << "olesim: --set wants SECTION_KEY=VALUE\n";
                return std::nullopt;
            }
            o.settings.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        } else if (a == "--cdir" && hasValue) {
            o.cDirectory = args[++i];
        } else if (!a.empty() && a[0] != '-' && o.script.empty()) {
            o.script = a;
        } else {
            err << "usage: olesim [--set SECTION_KEY=VALUE]... [--cdir DIR] [SCRIPT]\n";
            return std::nullopt;
        }
    }
    return o;
}

// Host input while a request waits: a message posted to the host's thread
// every period.
class InputTicker {
public:
    explicit InputTicker(DWORD host) : host_(host) {}
    // The thread must be joined before its std::thread member is destroyed, or the program would
    // terminate; set(0) does that and starts no new one.
    ~InputTicker() { set(0); }
    // Ends the running ticker before it starts another, so at most one thread posts at a time. A
    // period of 0 or less just stops.
    void set(int milliseconds) {
        {
            std::lock_guard g(lock_);
            period_ = milliseconds;
            // The new generation is the stop signal: the old thread compares it with the number it
            // was started with.
            ++generation_;
        }
        changed_.notify_all();
        // The join stands outside the locked block, because the old thread needs the lock to see
        // the new generation and leave its loop.
        if (thread_.joinable()) thread_.join();
        if (milliseconds <= 0) return;
        // gen is fixed when the thread is created, so a later set can tell this thread to end
        // without a separate flag.
        thread_ = std::thread([this, gen = generation_] {
            std::unique_lock g(lock_);
            while (generation_ == gen) {
                PostThreadMessageA(host_, WM_USER, 0, 0);
                // The wait gives up the lock and ends early when the generation changes, so
                // stopping does not take a full period. The first message has been posted before
                // the first wait.
                changed_.wait_for(g, std::chrono::milliseconds(period_), [&] { return generation_ != gen; });
            }
        });
    }

private:
    DWORD host_;
    std::mutex lock_;
    std::condition_variable changed_;
    int period_ = 0;
    unsigned generation_ = 0;
    std::thread thread_;
};

// The effects of one command: what the module traced, showed and told the
// host since the last command.
class Effects {
public:
    void take(std::ostream& out) {
        const std::string text = w32lite::debugOutputText();
        // The recorded text holds everything since the last clearing, so reading goes on at
        // traced_. A last entry without a line end is taken up to the end of the text.
        for (size_t i = traced_, end; i < text.size(); i = end + 1) {
            end = text.find('\n', i);
            if (end == std::string::npos) end = text.size();
            // The entry without the log's line number, time and thread.
            std::string line = text.substr(i, end - i);
            // The prefix ends at the first "]" followed by two blanks, three characters in all,
            // hence the + 3. An entry without that mark is printed whole.
            const size_t entry = line.find("]  ");
            if (entry != std::string::npos) line.erase(0, entry + 3);
            out << "trace: " << line << "\n";
        }
        traced_ = text.size();
        const auto boxes = w32lite::messageBoxes();
        // Boxes are counted the same way; their second member is the part that is shown.
        for (size_t i = boxes_; i < boxes.size(); ++i) out << "box: " << escaped(boxes[i].second) << "\n";
        boxes_ = boxes.size();
        const size_t calls = vennadokTest_callCount();
        for (size_t i = calls_; i < calls; ++i) {
            const VennadokTestCall* c = vennadokTest_call(i);
            // Only calls that recorded data can be printed, since the text is read from before.
            if (c == nullptr || c->before == nullptr) continue;
            const char* text = reinterpret_cast<const char*>(c->before);
            // The other recorded host calls are passed over in silence, but calls_ still moves
            // past them.
            if (std::strcmp(c->function, "zelOutput_printf") == 0) out << "message: " << escaped(text) << "\n";
            if (std::strcmp(c->function, "zelWin32_recordEvent") == 0) out << "event: " << escaped(text) << "\n";
        }
        calls_ = calls;
    }

private:
    // A line end inside a text is written as a backslash and n, so each effect stays on one output
    // line.
    static std::string escaped(const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '\n') {
                out += "\\n";
            } else {
                out += c;
            }
        }
        return out;
    }
    // These marks index into records that keep growing. runOlesim clears the traces and host calls
    // before it makes the Player, so that counting from 0 is right for them.
    size_t traced_ = 0;
    size_t boxes_ = 0;
    size_t calls_ = 0;
};

// The signatures are written out by hand and must match the module's exports, as bind finds each
// function by its name.
struct Exports {
    int (*getConfiguration)(const char*);
    void* (*start)();
    int (*stop)();
    uint32_t (*wait)(void*, uint32_t);
    int (*insert)(BramholdInsertBlock*);
    int (*insertNoWait)(BramholdInsertBlock*);
    int (*verbs)(BramholdVerbsBlock*);
    int (*activate)(BramholdActivateBlock*);
    int (*draw)(BramholdDrawBlock*);
    int (*add)(BramholdAddBlock*);
    int (*links)(BramholdLinksBlock*);
    int (*save)(BramholdStatusBlock*);
    int (*open)(BramholdStatusBlock*);
    int (*close)(BramholdStatusBlock*);
    int (*remove)(BramholdDeleteBlock*);
    int (*poll)();
    int (*next)(BramholdObjectCursor*, int32_t*);
    int (*count)();
    int (*nextNumber)();
    uint32_t (*flags)(void*);
    int (*translate)(ZelElmdscr**, void*);
};

// Looks up the whole table and returns false if one export is missing. The lookups go on after a
// miss, which is harmless because runOlesim then gives up before it calls any of them.
bool bind(vennadok::LoadedModule& m, Exports& x) {
    bool ok = true;
    auto find = [&](auto& f, const char* name) {
        // The function type is derived from the member's own pointer type: for poll, an int (*)(),
        // the lookup is made as int(). Field and lookup therefore cannot disagree.
        f = m.function<std::remove_pointer_t<std::remove_reference_t<decltype(f)>>>(name);
        ok = ok && f != nullptr;
    };
    find(x.getConfiguration, "bramholdUtil_getConfiguration");
    find(x.start, "bramhold_startOleThread");
    find(x.stop, "bramhold_terminateOleThread");
    find(x.wait, "bramhold_waitForSingleObject");
    find(x.insert, "bramholdClientStub_insertObjectIntoDgn");
    find(x.insertNoWait, "bramholdClientStubNoWait_insertObjectIntoDgn");
    find(x.verbs, "bramholdClientStub_getVerbsFromObject");
    find(x.activate, "bramholdClientStub_activateObjectVerb");
    find(x.draw, "bramholdClientStub_askObjectToDrawMetafile");
    find(x.add, "bramholdClientStub_addNewObjectToStorage");
    find(x.links, "bramholdClientStubNoWait_invokeLinksDialog");
    find(x.save, "bramholdClientStub_saveAllObjectsToFile");
    find(x.open, "bramholdClientStub_openOleFile");
    find(x.close, "bramholdClientStub_closeOleFile");
    find(x.remove, "bramholdClientStub_deleteObjectFromStorage");
    find(x.poll, "bramholdIPC_processReqestsFromOle");
    find(x.next, "bramholdConObject_enumGetNextObjectNumber");
    find(x.count, "bramholdConObject_countAllObjects");
    find(x.nextNumber, "bramholdConObject_getNextObjectNumber");
    find(x.flags, "bramholdConObject_getObjectFlags");
    find(x.translate, "bramhold_buildElmdscrFromMetafile");
    return ok;
}

// Accepts a word only if it is a decimal int32_t from end to end, and leaves value untouched
// otherwise: "12" gives 12, "12x" and "3000000000" are refused.
bool number(const std::string& word, int32_t& value) {
    // strtol would turn an empty word into 0 without complaint, so it is refused beforehand.
    if (word.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so an old error has to be
    // cleared first.
    errno = 0;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
    value = int32_t(v);
    return true;
}

// The script player.  Object numbers name the listed objects (found with
// the module's walk); a number no object has is a null object.
class Player {
public:
    // The thread that constructs the Player is the one the ticker posts to, so it has to be the
    // thread that runs the commands.
    Player(Exports& x, std::ostream& out) : x_(x), out_(out), input_(GetCurrentThreadId()) {}
    ~Player() {
        // The ticker is silenced first, so no more input is posted while the OLE thread is being
        // stopped.
        input_.set(0);
        // The no-wait blocks must outlive their requests.
        if (started_) x_.stop();
    }

    // False for an unknown command or argument.
    bool run(const std::vector<std::string>& w) {
        // w must hold at least the command word; runOlesim skips empty lines before it calls.
        const std::string& c = w[0];
        const size_t n = w.size();
        int32_t a = 0, b = 0;
        std::ostringstream more;
        int rc = 0, status = 0;
        // Each branch tests the word count and the arguments in its condition, so a known command
        // with wrong arguments falls through to the last else like an unknown one.
        if (c == "design" && n == 2) {
            vennadokTest_setDesignFile(w[1].c_str());
        } else if (c == "start" && n == 1) {
            // started_ remembers whether the destructor has to stop the thread, in case the script
            // ends without stop.
            started_ = x_.start() != nullptr;
            rc = started_ ? 0 : 1;
        } else if (c == "stop" && n == 1) {
            rc = x_.stop();
            started_ = false;
        } else if (c == "server" && n >= 2) {
            if (!server(w)) return false;
        } else if (c == "insert" && (n == 1 || n == 5)) {
            BramholdInsertBlock block{0, 0, 0, 0, 0, 0, 100, 100, nullptr};
            // The four numbers replace the block's initial rectangle all together or not at all:
            // one that does not parse rejects the command before the module is called.
            if (n == 5 && !(number(w[1], block.left) && number(w[2], block.top) && number(w[3], block.right) &&
                            number(w[4], block.bottom))) {
                return false;
            }
            rc = x_.insert(&block);
            status = block.status;
            more << " number=" << block.objectNumber;
            // The flags need an object, so they are left out when no listed object has the number
            // the block came back with.
            if (void* o = find(block.objectNumber)) more << " flags=" << x_.flags(o);
        } else if (c == "insert-nowait" && n == 1) {
            // The module goes on with this block after the command has returned, so it lives in a
            // member and not on the stack.
            noWaitInsert_ = std::make_unique<BramholdInsertBlock>(BramholdInsertBlock{0, 0, 0, 0, 0, 0, 100, 100, nullptr});
            rc = x_.insertNoWait(noWaitInsert_.get());
            // The event is kept only for an accepted request; after a refusal, wait has nothing to
            // wait for and counts as a wrong command.
            lastEvent_ = rc == 0 ? noWaitInsert_->event : nullptr;
            lastStatus_ = &noWaitInsert_->status;
        } else if (c == "wait" && n == 1) {
            if (lastEvent_ == nullptr) return false;
            // The wait lasts at most 60000 ms, one minute. Its result becomes rc, while status is
            // read from the block afterwards, when the request has had its chance to fill it in.
            rc = int(x_.wait(lastEvent_, 60000));
            status = *lastStatus_;
        } else if (c == "verbs" && n == 2 && number(w[1], a)) {
            // make_unique sets the block to zero, so the count and the names are empty if the
            // module fills in nothing.
            auto block = std::make_unique<BramholdVerbsBlock>();
            block->objectNumber = a;
            rc = x_.verbs(block.get());
            status = block->status;
            more << " count=" << block->verbCount << " names=";
            // The count printed before is the module's own; the loop is also bounded by the size
            // of the array, so a larger count cannot lead past its end.
            for (int32_t i = 0; i < block->verbCount && i < BRAMHOLD_MAX_VERBS; ++i) {
                // At most 49 characters of a name are read, so one without a terminator does not
                // run on.
                more << (i != 0 ? "|" : "") << std::string(block->verbs[i].name, strnlen(block->verbs[i].name, 49));
            }
        } else if (c == "activate" && n == 3 && number(w[1], a) && number(w[2], b)) {
            // Both numbers go to the module as they are, without a look at the list, so an unknown
            // object is the module's to answer.
            BramholdActivateBlock block{0, a, b};
            rc = x_.activate(&block);
            status = block.status;
        } else if (c == "draw" && n == 2 && number(w[1], a)) {
            // An unknown number turns into a null object and the request is still made, which lets
            // a script see how the module answers.
            BramholdDrawBlock block{1, find(a), nullptr};
            rc = x_.draw(&block);
            status = block.status;
            more << " hmf=" << (block.metafile != nullptr ? 1 : 0);
            // The metafile is used up by elements, so nothing after this may touch block.metafile.
            if (block.metafile != nullptr) more << " elements=" << elements(block.metafile);
        } else if (c == "change" && n >= 3 && number(w[1], a)) {
            // The fake server is found through the object's site. Without one, rc is 1 and the
            // command still counts as played.
            fakeserver::Server* s = fakeserver::serverWithSite(find(a));
            if (s != nullptr) s->setScript(rest(w, 2));
            rc = s != nullptr ? 0 : 1;
        } else if (c == "copy" && n >= 2) {
            if (!copy(w)) return false;
        } else if (c == "add" && (n == 2 || (n == 3 && w[2] == "link")) && number(w[1], a)) {
            // The word link turns the last member into 1, a plain add leaves it 0.
            BramholdAddBlock block{0, a, n == 3 ? 1 : 0};
            rc = x_.add(&block);
            status = block.status;
            if (void* o = find(a)) more << " flags=" << x_.flags(o);
        } else if (c == "links" && (n == 1 || (n == 2 && w[1] == "update"))) {
            // links update: the dialog's "Update Now" on every listed link,
            // then OK; plain links: the dialog is cancelled.
            if (n == 2) queueUpdateAll();
            // The request runs on while this thread waits, and it may outlast the wait, so this
            // block is held by a member as well.
            noWaitLinks_ = std::make_unique<BramholdLinksBlock>(BramholdLinksBlock{0, 0, nullptr});
            rc = x_.links(noWaitLinks_.get());
            // The event is waited for only when the request was accepted; the result of the wait
            // then takes the place of rc.
            if (rc == 0) rc = int(x_.wait(noWaitLinks_->event, 60000));
            status = noWaitLinks_->status;
            more << " result=" << noWaitLinks_->result;
            if (n == 2) {
                // updated counts the actions that gave S_OK, so a difference from listed shows
                // links that were not updated.
                const olelite::EditLinksSeen seen = olelite::editLinksSeen();
                more << " listed=" << seen.links.size() << " updated="
                     << std::count(seen.actionResults.begin(), seen.actionResults.end(), S_OK);
            }
        } else if ((c == "save" || c == "open" || c == "close") && n == 1) {
            BramholdStatusBlock block{0};
            // The three exports share one signature, so the command word merely selects the
            // pointer.
            rc = (c == "save" ? x_.save : c == "open" ? x_.open : x_.close)(&block);
            status = block.status;
        } else if (c == "delete" && n == 2 && number(w[1], a)) {
            BramholdDeleteBlock block{0, find(a), nullptr};
            rc = x_.remove(&block);
            status = block.status;
            // A pointer would differ from run to run, so the output tells only whether there is a
            // successor.
            more << " succ=" << (block.successor != nullptr ? 1 : 0);
        } else if (c == "delete-all" && n == 1) {
            // Walks the list by the successors the deletes give.
            BramholdObjectCursor cursor{nullptr};
            // An empty cursor starts at the head of the list, and 1 means that an object was
            // found; an empty list leaves o null and the loop does not run.
            int32_t first = 0;
            void* o = x_.next(&cursor, &first) == 1 ? cursor.object : nullptr;
            int deleted = 0;
            // A refused delete ends the walk, so rc shows the failure and left shows what remains.
            while (o != nullptr && rc == 0) {
                BramholdDeleteBlock block{0, o, nullptr};
                rc = x_.remove(&block);
                // The next object comes from the block, because the deleted one can no longer
                // serve as a place to step on from.
                o = block.successor;
                ++deleted;
            }
            more << " deleted=" << deleted << " left=" << x_.count();
        } else if (c == "list" && n == 1) {
            // The listed objects: their numbers and flags, and the next number.
            BramholdObjectCursor cursor{nullptr};
            // Within this branch the name hides the parsing function number.
            int32_t number = 0;
            more << " objects=";
            for (bool first = true; x_.next(&cursor, &number) == 1; first = false)
                more << (first ? "" : ",") << number << ":" << x_.flags(cursor.object);
            more << " next=" << x_.nextNumber();
        } else if (c == "poll" && n == 1) {
            rc = x_.poll();
        } else if (c == "input-every" && n == 2 && number(w[1], a) && a >= 0) {
            // A period of 0 turns the ticker off; negative periods are refused by the condition.
            input_.set(a);
        } else if (c == "sleep" && n == 2 && number(w[1], a) && a >= 0) {
            sleepDispatching(a);
        } else if ((c == "load-design" || c == "save-design") && n == 2) {
            rc = (c == "load-design" ? vennadokTest_loadDesign : vennadokTest_saveDesign)(w[1].c_str());
        } else if (c == "dump-design" && n == 1) {
            more << " live=" << liveDesign();
        } else {
            return false;
        }
        // The result line comes before its effects, so a reader can assign every effect line to
        // the command above it. A rejected command prints neither.
        out_ << c << ": rc=" << rc << " status=" << status << more.str() << "\n";
        effects_.take(out_);
        return true;
    }

private:
    // The design's live top elements as POSITION:TYPE:GROUP:NUMBER.SECOND
    // (the linkage's key, "-" without one), comma-separated.
    static std::string liveDesign() {
        std::ostringstream text;
        const int32_t count = vennadokTest_designCount();
        bool first = true;
        // p counts deleted elements too, so the printed positions are those in the design and may
        // have gaps: with element 1 deleted, the list shows 0 and then 2.
        for (int32_t p = 0; p < count; ++p) {
            VennadokTestDesignElement e{};
            if (vennadokTest_designElement(p, &e) != 0 || e.deleted != 0) continue;
            text << (first ? "" : ",") << p << ':' << e.type << ':' << e.graphicGroup << ':';
            first = false;
            // The key lies in bytes 4 to 11 of the linkage, so at least 12 bytes are needed before
            // it is read.
            if (e.linkageCount > 0 && e.linkageSize >= 12) {
                // Bytes are joined in little-endian order, whatever the machine's own order: 05 00
                // 00 00 gives 5.
                auto word = [&](int at) {
                    return uint32_t(e.linkage[at]) | uint32_t(e.linkage[at + 1]) << 8 |
                           uint32_t(e.linkage[at + 2]) << 16 | uint32_t(e.linkage[at + 3]) << 24;
                };
                text << word(4) << '.' << word(8);
            } else {
                text << '-';
            }
        }
        return text.str();
    }

    // The listed object with that number (null: none).
    void* find(int32_t wanted) {
        // Each search walks the list afresh, so the result fits the list as it is now and no
        // pointer is kept between commands.
        BramholdObjectCursor cursor{nullptr};
        int32_t number = 0;
        while (x_.next(&cursor, &number) == 1)
            if (number == wanted) return cursor.object;
        return nullptr;
    }
    static std::string rest(const std::vector<std::string>& w, size_t from) {
        std::string out;
        // The words are joined with single blanks; longer runs of blanks in the script line were
        // lost when it was split.
        for (size_t i = from; i < w.size(); ++i) out += (i == from ? "" : " ") + w[i];
        return out;
    }
    // The translated picture's element types, in order (the metafile is
    // consumed).
    std::string elements(void* metafile) {
        // A refused translation and an empty one both read as "none" in the output.
        ZelElmdscr* chain = nullptr;
        if (x_.translate(&chain, metafile) != 0 || chain == nullptr) return "none";
        std::string out;
        const size_t count = vennadokTest_chainLength(chain);
        for (size_t i = 0; i < count; ++i) {
            VennadokTestElement e{};
            if (vennadokTest_chainElement(chain, i, &e) != 0) break;
            // Components lie deeper than their header, so a complex element counts once: a header
            // with four components adds one number, not five.
            if (e.depth == 0) out += (out.empty() ? "" : ",") + std::to_string(e.type);
        }
        zelElmdscr_freeAll(&chain);
        return out;
    }
    // server shapes|link|cancel [delay=MS] [fault=verb|draw|enum|view|load]
    // [verbs=N] [picture=SCRIPT]: the next insert dialog's answer and what
    // new objects do ('_' in a picture stands for a blank).
    static bool server(const std::vector<std::string>& w) {
        // The kind is checked before anything is stored, and the behaviour and the answer are set
        // after the last option, so a wrong word leaves the earlier ones in force.
        if (w[1] != "shapes" && w[1] != "link" && w[1] != "cancel") return false;
        // Each command starts from the default behaviour, so an option not named here does not
        // carry over from an earlier server line.
        fakeserver::Behaviour b;
        for (size_t i = 2; i < w.size(); ++i) {
            const size_t eq = w[i].find('=');
            if (eq == std::string::npos) return false;
            const std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
            int32_t v = 0;
            if (key == "delay" && number(value, v) && v >= 0) {
                b.drawDelayMs = v;
            } else if (key == "fault" && (value == "verb" || value == "draw" || value == "enum" || value == "view" ||
                                          value == "load")) {
                // Several fault options on one line add up, as each sets a member of its own.
                if (value == "load") b.loadFault = true;
                if (value == "verb") b.doVerbResult = E_FAIL;
                if (value == "draw") b.drawResult = VIEW_E_DRAW;
                if (value == "enum") b.enumVerbsResult = E_FAIL;
                if (value == "view") b.noViewObject = true;
            } else if (key == "verbs" && number(value, v) && v >= 0 && v <= 1000) {
                // The default verbs are replaced as a whole: verbs=2 offers Verb0 and Verb1 with
                // the numbers 0 and 1, and verbs=0 offers none.
                b.verbs.clear();
                for (int32_t k = 0; k < v; ++k)
                    b.verbs.push_back({k, "Verb" + std::to_string(k), 0, OLEVERBATTRIB_ONCONTAINERMENU});
            } else if (key == "picture" && !value.empty()) {
                b.script = value;
                // Script lines are split at blanks, so a picture has to be written as one word;
                // a_1_2 reaches the server as "a 1 2".
                for (char& ch : b.script)
                    if (ch == '_') ch = ' ';
            } else {
                return false;
            }
        }
        fakeserver::setBehaviour(b);
        olelite::InsertAnswer answer;
        if (w[1] == "cancel") answer.result = OLEUI_CANCEL;
        if (w[1] == "shapes") answer.clsid = fakeserver::CLSID_FakeShapes;
        if (w[1] == "link") {
            answer.flags = IOF_SELECTCREATEFROMFILE | IOF_CHECKLINK;
            answer.clsid = fakeserver::CLSID_FakeLink;
            answer.file = "c:\\linked.src";
        }
        // The answer is queued before the dialog opens, so server has to come before the insert it
        // is meant for.
        olelite::queueInsertAnswer(answer);
        return true;
    }
    // The links dialog's next answer: OK after updating every link the
    // container lists (as many as there are linked objects).
    static void queueUpdateAll() {
        olelite::EditLinksAnswer answer;
        // The number of links is not asked for here, so one action is queued for each index from 0
        // to 63.
        for (size_t k = 0; k < 64; ++k) {
            olelite::LinkAction a;
            a.index = k;
            answer.actions.push_back(a);
        }
        olelite::queueEditLinksAnswer(answer);
    }
    // copy shapes SCRIPT... | copy link PATH | copy picture SCRIPT... |
    // copy none | copy unreadable: what an application put on the clipboard.
    static bool copy(const std::vector<std::string>& w) {
        const std::string& what = w[1];
        // Set on every copy command, so a clipboard made unreadable by one becomes readable again
        // with the next kind.
        olelite::setClipboardResult(what == "unreadable" ? CLIPBRD_E_CANT_OPEN : S_OK);
        if (what == "unreadable") return w.size() == 2;
        fakeserver::Offer offer;
        if (what == "shapes" && w.size() >= 3) {
            offer.script = rest(w, 2);
        } else if (what == "link" && w.size() == 3) {
            // Without the embed part, a container can take this offer only as a link.
            offer.embed = false;
            offer.linkPath = w[2];
        } else if (what == "picture" && w.size() >= 3) {
            offer.embed = false;
            offer.script = rest(w, 2);
        } else if (what == "none" && w.size() == 2) {
            // With both parts switched off, the clipboard holds a data object that offers neither
            // an embedding nor a picture.
            offer.embed = false;
            offer.picture = false;
        } else {
            return false;
        }
        IDataObject* data = fakeserver::newOffer(offer);
        OleSetClipboard(data);
        // OleSetClipboard holds a reference of its own, so the one from newOffer is given back
        // here.
        data->Release();
        return true;
    }

    // The host's thread keeps its messages moving while it sleeps.
    void sleepDispatching(int milliseconds) {
        // The end is fixed once on the steady clock, so messages that cut a wait short do not
        // lengthen the sleep.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            // Less than a whole millisecond left is rounded down to 0 and ends the sleep.
            if (left.count() <= 0) return;
            // Without handles, WAIT_OBJECT_0 means that input has arrived. All waiting messages
            // are then taken, since a later wait reports new input and not what was left in the
            // queue.
            if (MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(left.count()), QS_ALLINPUT) == WAIT_OBJECT_0) {
                MSG m{};
                while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
            }
        }
    }

    Exports& x_;
    std::ostream& out_;
    InputTicker input_;
    Effects effects_;
    bool started_ = false;
    // Both blocks are members so that the destructor body, which stops the OLE thread, runs before
    // they are freed.
    std::unique_ptr<BramholdInsertBlock> noWaitInsert_;
    std::unique_ptr<BramholdLinksBlock> noWaitLinks_;
    void* lastEvent_ = nullptr;
    // Points into noWaitInsert_, so it is good only while that block is held.
    int32_t* lastStatus_ = nullptr;
};

}  // namespace

int runOlesim(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    const std::optional<Options> o = parseOptions(args, err);
    if (!o) return 2;
    if (!o->cDirectory.empty()) ::setenv("BRAMHOLD_C_DIR", o->cDirectory.c_str(), 1);
    std::ifstream file;
    // The script comes from in unless a file was named; the pointer lets one loop read either.
    std::istream* script = &in;
    if (!o->script.empty()) {
        file.open(o->script);
        if (!file) {
            err << "olesim: cannot read " << o->script << "\n";
            return 2;
        }
        script = &file;
    }
    std::string error;
    std::unique_ptr<vennadok::LoadedModule> module = vennadok::LoadedModule::load("bramhold", error);
    int initialized = -1;
    // A module that refuses the host ends here too, with the error text left as it is.
    if (!module || !module->initialize(ZEL_HOST_VERSION, initialized, error) || initialized != 0) {
        err << "olesim: cannot load bramhold: " << error << "\n";
        return 2;
    }
    Exports x{};
    if (!bind(*module, x)) {
        err << "olesim: bramhold lacks the request exports\n";
        return 2;
    }
    // The settings have to be stored before getConfiguration below makes the module read them.
    for (const auto& [name, value] : o->settings) vennadokTest_setConfig(("KV_BRAMHOLD_" + name).c_str(), value.c_str());
    w32lite::recordDebugOutput(true);
    fakeserver::registerServers();
    x.getConfiguration(nullptr);
    // What loading and configuring recorded is dropped, so the first command's effects are its
    // own.
    w32lite::clearDebugRecords();
    vennadokTest_clearCalls();
    int status = 0;
    {
        // The inner block ends the Player, and with it the OLE thread, before the output is
        // flushed and the module goes.
        Player player(x, out);
        std::string line;
        // Blank lines and comments are counted as well, so the number in a message is the line's
        // place in the script.
        for (int number = 1; std::getline(*script, line); ++number) {
            std::istringstream words(line);
            std::vector<std::string> w;
            for (std::string word; words >> word;) w.push_back(word);
            if (w.empty() || w[0][0] == '#') continue;
            // The first wrong command ends the script with 2. A non-zero rc from the module is
            // only printed and leaves the exit status at 0.
            if (!player.run(w)) {
                err << "olesim: line " << number << ": unknown command or argument: " << line << "\n";
                status = 2;
                break;
            }
        }
    }
    out.flush();
    return status;
}

}  // namespace bramhold
