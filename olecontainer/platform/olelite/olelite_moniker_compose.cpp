// olelite: item and generic composite monikers, bind contexts, parsing a
// display name and binding to the registered link sources.
#include "olelite_moniker.h"

#include <map>
#include <mutex>

namespace {

// Builds item and composite monikers, parses display names into them, and binds a moniker to an
// object through a table of registered file paths. Text is the common currency: composites join
// the names of their parts, equality compares names, and both MkParseDisplayName and BindMoniker
// look up the longest registered path at the start of a name. A path must therefore be registered
// with registerLinkSource before a name using it can be parsed or bound. The table is static and
// guarded by its own mutex.
std::u16string displayNameOf(IMoniker* moniker) {
    LPOLESTR name = nullptr;
    if (moniker == nullptr || FAILED(moniker->GetDisplayName(nullptr, nullptr, &name)) || name == nullptr) return {};
    std::u16string out(name, olelite::wideLength(name));
    CoTaskMemFree(name);
    return out;
}

// A moniker known by its display name alone.
class NamedMoniker : public olelite::Unknown<IMoniker, IID_IMoniker> {
public:
    HRESULT GetDisplayName(void*, IMoniker*, LPOLESTR* name) override {
        if (name == nullptr) return E_POINTER;
        *name = olelite::taskCopy(displayName());
        return *name == nullptr ? E_OUTOFMEMORY : S_OK;
    }
    HRESULT IsEqual(IMoniker* other) override {
        // Any two monikers with the same text are equal, whatever their kinds: an item "R1" with
        // delimiter "!" equals one named "!R1" with an empty delimiter.
        return other != nullptr && displayNameOf(other) == displayName() ? S_OK : S_FALSE;
    }
    virtual std::u16string displayName() const = 0;
};

class ItemMoniker final : public NamedMoniker {
public:
    ItemMoniker(std::u16string delimiter, std::u16string item)
        : delimiter_(std::move(delimiter)), item_(std::move(item)) {}
    HRESULT IsSystemMoniker(DWORD* kind) override {
        if (kind != nullptr) *kind = MKSYS_ITEMMONIKER;
        return S_OK;
    }
    std::u16string displayName() const override { return delimiter_ + item_; }

private:
    std::u16string delimiter_, item_;
};

class CompositeMoniker final : public NamedMoniker {
public:
    // Both parts must be non-null; CreateGenericComposite sees to that. The composite holds one
    // reference to each until it is destroyed.
    CompositeMoniker(IMoniker* left, IMoniker* right) : left_(left), right_(right) {
        left_->AddRef();
        right_->AddRef();
    }
    ~CompositeMoniker() override {
        left_->Release();
        right_->Release();
    }
    HRESULT IsSystemMoniker(DWORD* kind) override {
        if (kind != nullptr) *kind = MKSYS_GENERICCOMPOSITE;
        return S_OK;
    }
    // The name is rebuilt on each call from the parts, so a file "a.xls" and an item "!R1" give
    // "a.xls!R1".
    std::u16string displayName() const override { return displayNameOf(left_) + displayNameOf(right_); }
    // The pointer is borrowed; compositeLeft adds the reference its caller receives.
    IMoniker* left() const { return left_; }

private:
    IMoniker* left_;
    IMoniker* right_;
};

class BindContext final : public olelite::Unknown<IBindCtx, IID_IBindCtx> {};

struct Sources {
    std::mutex lock;
    std::map<std::u16string, CLSID> byPath;
};

Sources& sources() {
    static Sources s;
    return s;
}

// The longest registered path that name starts with: its length and class
// (0 when none).
size_t registeredPrefix(const std::u16string& name, CLSID* clsid) {
    Sources& s = sources();
    std::lock_guard guard(s.lock);
    size_t best = 0;
    // All entries are tried because a shorter path may match first: with "a.doc" and "a.docx"
    // registered, "a.docx!R1" matches both and the result is 6. An empty path never beats the
    // initial best of 0, and clsid is left untouched when nothing matches.
    for (const auto& [path, c] : s.byPath)
        if (path.size() > best && name.compare(0, path.size(), path) == 0) {
            best = path.size();
            *clsid = c;
        }
    return best;
}

}  // namespace

HRESULT CreateBindCtx(DWORD, IBindCtx** context) {
    if (context == nullptr) return E_POINTER;
    *context = new (std::nothrow) BindContext;
    return *context == nullptr ? E_OUTOFMEMORY : S_OK;
}

// A null delimiter becomes "!", whereas an empty one is kept as it is. The item text must be
// present.
HRESULT CreateItemMoniker(LPCOLESTR delimiter, LPCOLESTR item, IMoniker** moniker) {
    if (moniker == nullptr) return E_POINTER;
    *moniker = nullptr;
    if (item == nullptr) return E_INVALIDARG;
    *moniker = new (std::nothrow) ItemMoniker(delimiter != nullptr ? std::u16string(delimiter) : u"!", item);
    return *moniker == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT CreateGenericComposite(IMoniker* left, IMoniker* right, IMoniker** composite) {
    if (composite == nullptr) return E_POINTER;
    *composite = nullptr;
    // With one side missing the composite is simply the other side, returned with a new reference;
    // with both missing there is nothing to return.
    if (left == nullptr || right == nullptr) {
        *composite = left != nullptr ? left : right;
        if (*composite == nullptr) return E_INVALIDARG;
        (*composite)->AddRef();
        return S_OK;
    }
    *composite = new (std::nothrow) CompositeMoniker(left, right);
    return *composite == nullptr ? E_OUTOFMEMORY : S_OK;
}

// Accepts a registered path alone, or the path, a "!" or backslash, and a non-empty item. With
// "a.xls" registered, "a.xls!R1C1" has length 5 and becomes the file "a.xls" joined to the item
// "!R1C1", with eaten set to 10. On failure eaten stays 0.
HRESULT MkParseDisplayName(IBindCtx* context, LPCOLESTR name, ULONG* eaten, IMoniker** moniker) {
    if (eaten != nullptr) *eaten = 0;
    if (moniker == nullptr) return E_POINTER;
    *moniker = nullptr;
    if (context == nullptr || name == nullptr) return E_INVALIDARG;
    const std::u16string text(name, olelite::wideLength(name));
    CLSID clsid{};
    const size_t length = registeredPrefix(text, &clsid);
    if (length == 0) return MK_E_SYNTAX;
    // The size test comes first, so text[length] is read just when a character and an item follow
    // it. "a.xls!" fails here as 6 < 6 is false, and is then refused below as a syntax error.
    const bool item = length + 1 < text.size() && (text[length] == u'!' || text[length] == u'\\');
    if (length != text.size() && !item) return MK_E_SYNTAX;
    IMoniker* file = nullptr;
    HRESULT hr = CreateFileMoniker(text.substr(0, length).c_str(), &file);
    if (FAILED(hr)) return hr;
    if (!item) {
        *moniker = file;
    } else {
        IMoniker* rest = nullptr;
        hr = CreateItemMoniker(text.substr(length, 1).c_str(), text.substr(length + 1).c_str(), &rest);
        if (SUCCEEDED(hr)) hr = CreateGenericComposite(file, rest, moniker);
        if (rest != nullptr) rest->Release();
        // The composite has taken its own references, so the local ones are dropped whether or not
        // it was made. In the branch above, the file's reference passes to the caller instead.
        file->Release();
        if (FAILED(hr)) return hr;
    }
    if (eaten != nullptr) *eaten = ULONG(text.size());
    return S_OK;
}

HRESULT BindMoniker(IMoniker* moniker, DWORD, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (moniker == nullptr) return E_INVALIDARG;
    const std::u16string name = displayNameOf(moniker);
    CLSID clsid{};
    const size_t length = registeredPrefix(name, &clsid);
    if (length == 0) return MK_E_NOOBJECT;
    // The request borrows the moniker and the text of the local name, so a factory must copy or
    // add a reference to what it wants to keep. The name is passed whole, item part included.
    const olelite::CreateRequest request{olelite::CreateRequest::link, nullptr, nullptr, moniker, name.c_str()};
    return olelite::createObject(clsid, request, iid, object);
}

namespace olelite {

void registerLinkSource(const std::u16string& path, REFCLSID clsid) {
    Sources& s = sources();
    std::lock_guard guard(s.lock);
    s.byPath[path] = clsid;
}

void resetLinkSources() {
    Sources& s = sources();
    std::lock_guard guard(s.lock);
    s.byPath.clear();
}

IMoniker* compositeLeft(IMoniker* moniker) {
    // The cast gives null for a null moniker as well as for one that is not a composite.
    auto* composite = dynamic_cast<CompositeMoniker*>(moniker);
    if (composite == nullptr) return nullptr;
    composite->left()->AddRef();
    return composite->left();
}

}  // namespace olelite
