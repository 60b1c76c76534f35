// Activating a container object with a verb, and its verbs: for the
// window's "&Object" menu and for the host's verbs block (request 0x802).
#include "bramhold.h"
#include "bramhold_container_object.h"
#include "bramhold_ole_thread.h"

#include <algorithm>
#include <cstring>

namespace bramhold {

namespace {

constexpr size_t kMenuNameLength = 99;

struct ObjectVerb {
    LONG verb;
    std::string name;
    DWORD menuFlags;
    DWORD attributes;
};

// The verbs the object puts on the container's menu, in its order, at most
// limit of them; names cut to nameLength characters.
std::vector<ObjectVerb> containerMenuVerbs(ConObject& record, size_t limit, size_t nameLength) {
    std::vector<ObjectVerb> out;
    IEnumOLEVERB* verbs = nullptr;
    // A success without an enumerator is treated like a failure; either way the caller gets an
    // empty list.
    if (record.ole == nullptr || FAILED(record.ole->EnumVerbs(&verbs)) || verbs == nullptr) {
        log_printf(kTraceObjects, "object_verbs: IOleObject_EnumVerbs failed for object %#08lx\n",
                   static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&record)));
        return out;
    }
    OLEVERB verb{};
    ULONG fetched = 0;
    // The loop runs to the end even when limit is reached, so that the names of the remaining
    // verbs are freed too.
    while (verbs->Next(1, &verb, &fetched) == S_OK && fetched == 1) {
        // Verbs not meant for the container menu do not count toward the limit.
        if ((verb.grfAttribs & OLEVERBATTRIB_ONCONTAINERMENU) != 0 && out.size() < limit) {
            std::string name = verb.lpszVerbName != nullptr
                                   ? olelite::narrow(std::u16string(verb.lpszVerbName, olelite::wideLength(verb.lpszVerbName)))
                                   : std::string();
            // The cut is made after the conversion, so nameLength counts narrow characters.
            if (name.size() > nameLength) name.resize(nameLength);
            out.push_back(ObjectVerb{verb.lVerb, std::move(name), verb.fuFlags, verb.grfAttribs});
        }
        // The enumerator allocates the name for the caller, who must free it for skipped verbs as
        // well.
        CoTaskMemFree(verb.lpszVerbName);
        verb = OLEVERB{};
    }
    verbs->Release();
    return out;
}

// Copies at most field - 1 characters, always terminated.
void copyCut(char* field, size_t size, const std::string& text) {
    // size must be at least 1, as size - 1 would wrap at 0. A text of 60 characters in a field of
    // 50 leaves 49 and the terminator.
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

}  // namespace

int activateRecord(ConObject& record, LONG verb) {
    HWND window = containerWindow();
    // This is the one case that returns 0, with no verb run and the view count unchanged.
    if ((record.flags & kObjectStatic) != 0 || record.ole == nullptr) {
        MessageBoxA(window, "Can't activate static object", nullptr, MB_ICONERROR);
        return 0;
    }
    repaint(&record);
    // The length is capped at 1000 characters, and without a tcbP the design name is empty.
    const std::string design(tcbP != nullptr ? tcbP->designFileName : "",
                             tcbP != nullptr ? strnlen(tcbP->designFileName, 1000) : 0);
    const std::u16string designName = olelite::wide(design);
    // Gives the object the names to show in its own window, so it comes before the verb that may
    // open that window.
    record.ole->SetHostNames(u"Tavromesquin", designName.c_str());
    // Marks the object as contained before DoVerb can start its server.
    OleSetContainedObject(record.ole, TRUE);
    const HRESULT hr = record.ole->DoVerb(verb, nullptr, &record, 0, window, &record.rect);
    // A failed verb is reported, but the view count still goes up and 1 is returned: 1 means the
    // verb was tried, not that it worked.
    if (FAILED(hr)) reportFailure(8, hr);
    // The first repaint covers the rectangle as it was, this one the rectangle as the verb left
    // it.
    repaint(&record);
    record.changeViewCount(true);
    return 1;
}

std::vector<std::pair<LONG, std::string>> menuVerbsOf(ConObject& record) {
    std::vector<std::pair<LONG, std::string>> out;
    if ((record.flags & kObjectStatic) != 0) return out;
    // SIZE_MAX sets no limit on the number of verbs; just the names are cut.
    for (ObjectVerb& v : containerMenuVerbs(record, SIZE_MAX, kMenuNameLength)) out.emplace_back(v.verb, std::move(v.name));
    return out;
}

void fillVerbs(BramholdVerbsBlock& block) {
    // Zeroed first, so that each early return leaves a valid, empty list in the block.
    block.verbCount = 0;
    ConObject* record = findRecord(block.objectNumber);
    if (record == nullptr) {
        block.status = 1;
        return;
    }
    block.status = 0;
    // A static object is found but has no verbs: status 0, count 0, and userType is left
    // untouched.
    if ((record->flags & kObjectStatic) != 0) return;
    // The limit keeps the index below BRAMHOLD_MAX_VERBS. The name length matches copyCut below,
    // which takes a size one larger to make room for the terminator.
    const auto verbs = containerMenuVerbs(*record, BRAMHOLD_MAX_VERBS, BRAMHOLD_VERB_NAME - 3);
    for (size_t i = 0; i < verbs.size(); ++i) {
        BramholdVerb& entry = block.verbs[i];
        entry = BramholdVerb{};
        entry.verb = verbs[i].verb;
        copyCut(entry.name, BRAMHOLD_VERB_NAME - 2, verbs[i].name);
        entry.menuFlags = int32_t(verbs[i].menuFlags);
        entry.attributes = int32_t(verbs[i].attributes);
    }
    block.verbCount = int32_t(verbs.size());
    LPOLESTR type = nullptr;
    if (record->ole != nullptr && SUCCEEDED(record->ole->GetUserType(USERCLASSTYPE_FULL, &type)) && type != nullptr) {
        // At most 49 characters and the terminator are written.
        copyCut(block.userType, 50, olelite::narrow(std::u16string(type, olelite::wideLength(type))));
    }
    bramholdUtil_freeUsingIMalloc(&type);
}

}  // namespace bramhold
