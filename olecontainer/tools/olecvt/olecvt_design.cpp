// olecvt's design steps over the host's design model: --design, --add-new,
// --update and --design-out.
#include "olecvt_design.h"

#include "gdilite.h"
#include "vennadok_test.h"

#include <cstdio>
#include <sstream>

namespace bramhold {

namespace {

// Frees a metafile the module did not take.
void freeIfLive(const MadeMetafile& m) {
    if (m.enhanced) {
        auto h = static_cast<HENHMETAFILE>(m.handle);
        // Asking for the size without a buffer yields 0 for a handle that is no longer valid, so a
        // metafile the module has already deleted is not deleted twice.
        if (GetEnhMetaFileBits(h, 0, nullptr) != 0) DeleteEnhMetaFile(h);
    } else {
        auto h = static_cast<HMETAFILE>(m.handle);
        if (GetMetaFileBitsEx(h, 0, nullptr) != 0) DeleteMetaFile(h);
    }
}

}  // namespace

bool replaceFileWords(const std::string& text, std::string& out, std::vector<MadeMetafile>& handles,
                      std::ostream& err) {
    out.clear();
    size_t at = 0;
    while (at < text.size()) {
        // With no blank left, find_first_of gives npos and min turns it into the end of the text.
        // An empty word means a blank stands here; it is copied as it is, so "1  2" keeps both
        // blanks.
        const size_t end = std::min(text.find_first_of(" \t", at), text.size());
        if (end == at) {
            out += text[at++];
            continue;
        }
        const std::string word = text.substr(at, end - at);
        at = end;
        // A lone "@" names no file and stays ordinary text.
        if (word.size() < 2 || word[0] != '@') {
            out += word;
            continue;
        }
        std::vector<uint8_t> bytes;
        if (!readFile(word.substr(1), bytes)) {
            err << "olecvt: cannot read " << word.substr(1) << "\n";
            return false;
        }
        const MetafileInput m = classifyMetafile(std::move(bytes));
        MadeMetafile made{m.enhanced, nullptr};
        made.handle = m.enhanced ? static_cast<void*>(SetEnhMetaFileBits(UINT(m.bytes.size()), m.bytes.data()))
                                 : static_cast<void*>(SetMetaFileBitsEx(UINT(m.bytes.size()), m.bytes.data()));
        // A failed conversion leaves nothing to free, yet its word still becomes "0", so the
        // module is given a null handle.
        if (made.handle != nullptr) handles.push_back(made);
        char hex[32];
        std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(uintptr_t(made.handle)));
        out += hex;
    }
    return true;
}

// The order load, add, update, save matters, because each step works on the design the one before
// it left. A step the module refuses sets the result to 1 and the later ones still run; a return
// of 2 skips the rest.
int runDesignSteps(const OlecvtArgs& p, const std::vector<uint8_t>& input, vennadok::LoadedModule& module,
                   std::ostream& err) {
    vennadokTest_setDesignState(1, 3);  // a fresh design: the first group is 1
    if (!p.designFile.empty() && vennadokTest_loadDesign(p.designFile.c_str()) != 0) {
        err << "olecvt: cannot load design " << p.designFile << "\n";
        return 2;
    }
    int result = 0;
    if (p.addNew) {
        auto addNew = module.function<int()>("w_addnew");
        if (addNew == nullptr) {
            err << "olecvt: bramhold has no export w_addnew\n";
            return 2;
        }
        if (p.input.empty()) {
            err << "olecvt: --add-new needs INPUT\n";
            return 2;
        }
        if (!writeViaFile(input, err)) return 2;
        // The return value of w_addnew is not used; an unchanged element count is what marks a
        // refusal.
        const int32_t before = vennadokTest_designCount();
        addNew();
        if (vennadokTest_designCount() == before) result = 1;
    }
    if (p.updateText) {
        auto update = module.function<int(const char*)>("w_updategg");
        if (update == nullptr) {
            err << "olecvt: bramhold has no export w_updategg\n";
            return 2;
        }
        std::string text;
        std::vector<MadeMetafile> handles;
        const bool ok = replaceFileWords(*p.updateText, text, handles, err);
        const int answer = ok ? update(text.c_str()) : 2;
        // Handles made before an unreadable FILE was met are in the list too, so they are freed
        // before the failure is returned.
        for (const MadeMetafile& m : handles) freeIfLive(m);
        if (!ok) return 2;
        if (answer != 0) result = 1;
    }
    if (!p.designOutFile.empty() && vennadokTest_saveDesign(p.designOutFile.c_str()) != 0) {
        err << "olecvt: cannot write design " << p.designOutFile << "\n";
        return 2;
    }
    return result;
}

}  // namespace bramhold
