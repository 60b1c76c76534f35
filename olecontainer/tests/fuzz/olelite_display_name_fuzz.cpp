// Fuzz target: arbitrary bytes as a link source's display name (what the
// links dialog hands the container): parsed against registered sources,
// bound, and made into file and item monikers as an unvalidated name is.
// A parsed name must read back as itself.
#include "olelite.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr CLSID kNobodysClass = {0xF5A0E0EE, 0x4B1D, 0x4E55, {0x9A, 0x01, 0, 0, 0, 0, 0, 0xEE}};

std::u16string nameOf(IMoniker* m) {
    LPOLESTR text = nullptr;
    if (FAILED(m->GetDisplayName(nullptr, nullptr, &text)) || text == nullptr) std::abort();
    std::u16string out(text, olelite::wideLength(text));
    CoTaskMemFree(text);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        olelite::registerLinkSource(u"c:\\a", kNobodysClass);
        olelite::registerLinkSource(u"c:\\a\\b.dgn", kNobodysClass);
        return true;
    }();
    (void)registered;
    if (size == 0) return 0;
    // The first byte: the file part's length of the unvalidated form.
    const size_t fileLength = data[0];
    std::u16string name;
    for (size_t k = 1; k < size; ++k) name.push_back(char16_t(data[k] != 0 ? data[k] : '?'));

    IBindCtx* context = nullptr;
    if (FAILED(CreateBindCtx(0, &context))) return 0;
    IMoniker* parsed = nullptr;
    ULONG eaten = 0;
    if (SUCCEEDED(MkParseDisplayName(context, name.c_str(), &eaten, &parsed))) {
        if (eaten != name.size() || nameOf(parsed) != name) std::abort();
        void* object = nullptr;
        if (SUCCEEDED(BindMoniker(parsed, 0, IID_IOleObject, &object))) std::abort();  // nobody serves the class
        parsed->Release();
    }
    context->Release();

    const size_t fileChars = fileLength < name.size() ? fileLength : name.size();
    IMoniker* file = nullptr;
    if (SUCCEEDED(CreateFileMoniker(name.substr(0, fileChars).c_str(), &file))) {
        IMoniker *item = nullptr, *both = nullptr;
        if (fileChars + 1 < name.size() &&
            SUCCEEDED(CreateItemMoniker(u"\\", name.substr(fileChars + 1).c_str(), &item)) &&
            SUCCEEDED(CreateGenericComposite(file, item, &both))) {
            if (nameOf(both) != name.substr(0, fileChars) + u"\\" + name.substr(fileChars + 1)) std::abort();
            IMoniker* left = olelite::compositeLeft(both);
            if (left != file) std::abort();
            left->Release();
            both->Release();
        }
        if (item != nullptr) item->Release();
        file->Release();
    }
    return 0;
}
