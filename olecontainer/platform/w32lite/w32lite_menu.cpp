// w32lite: menus as data (entries, popups, enabled state) and the menu
// resources of instances that LoadMenuA builds from their templates.
#include "w32lite_message.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace {

struct MenuItem {
    UINT flags = 0;
    UINT id = 0;
    std::string text;
    HMENU popup = nullptr;
};

struct Menu {
    std::vector<MenuItem> items;
};

struct MenuState {
    std::recursive_mutex lock;
    std::map<HMENU, std::unique_ptr<Menu>> menus;
    std::map<std::pair<HINSTANCE, std::string>, std::vector<w32lite::MenuTemplateItem>> resources;
};

MenuState& menuState() {
    static MenuState s;
    return s;
}

Menu* find(MenuState& s, HMENU menu) {
    auto it = s.menus.find(menu);
    return it == s.menus.end() ? nullptr : it->second.get();
}

HMENU make(MenuState& s) {
    auto m = std::make_unique<Menu>();
    HMENU handle = m.get();
    s.menus.emplace(handle, std::move(m));
    return handle;
}

// The entry by command in a menu or its popups, or by top-level position.
MenuItem* entry(MenuState& s, HMENU menu, UINT idOrPosition, UINT flags) {
    Menu* m = find(s, menu);
    if (m == nullptr) return nullptr;
    if ((flags & MF_BYPOSITION) != 0) return idOrPosition < m->items.size() ? &m->items[idOrPosition] : nullptr;
    for (MenuItem& item : m->items) {
        if (item.popup == nullptr && (item.flags & MF_SEPARATOR) == 0 && item.id == idOrPosition) return &item;
        if (item.popup != nullptr) {
            if (MenuItem* inner = entry(s, item.popup, idOrPosition, flags)) return inner;
        }
    }
    return nullptr;
}

void destroy(MenuState& s, HMENU menu) {
    auto it = s.menus.find(menu);
    if (it == s.menus.end()) return;
    std::unique_ptr<Menu> m = std::move(it->second);
    s.menus.erase(it);
    for (MenuItem& item : m->items) {
        if (item.popup != nullptr) destroy(s, item.popup);
    }
}

}  // namespace

HMENU CreateMenu() {
    MenuState& s = menuState();
    std::lock_guard guard(s.lock);
    return make(s);
}

HMENU CreatePopupMenu() { return CreateMenu(); }

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    MenuState& s = menuState();
    std::lock_guard guard(s.lock);
    Menu* m = find(s, menu);
    if (m == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    MenuItem item;
    item.flags = flags;
    if ((flags & MF_POPUP) != 0) {
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
    } else {
        item.id = UINT(idOrPopup);
    }
    if ((flags & MF_SEPARATOR) == 0 && text != nullptr) item.text = text;
    m->items.push_back(std::move(item));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    MenuState& s = menuState();
    std::lock_guard guard(s.lock);
    Menu* m = find(s, menu);
    if (m == nullptr) return FALSE;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const bool hit = (flags & MF_BYPOSITION) != 0 ? i == position : m->items[i].id == position;
        if (hit) {
            if (m->items[i].popup != nullptr) destroy(s, m->items[i].popup);
            m->items.erase(m->items.begin() + std::ptrdiff_t(i));
            return TRUE;
        }
    }
    return FALSE;
}

BOOL DestroyMenu(HMENU menu) {
    MenuState& s = menuState();
    std::lock_guard guard(s.lock);
    if (find(s, menu) == nullptr) return FALSE;
    destroy(s, menu);
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position) {
    MenuState& s = menuState();
    std::lock_guard guard(s.lock);
    Menu* m = find(s, menu);
    if (m == nullptr || position < 0 || size_t(position) >= m->items.size()) return nullptr;
    return m->items[size_t(position)].popup;
}

int GetMenuItemCount(HMENU menu) {
    MenuState& s = menuState();
    std::lock_guard guard(s.lock);
    Menu* m = find(s, menu);
    return m == nullptr ? -1 : int(m->items.size());
}

int EnableMenuItem(HMENU menu, UINT idOrPosition, UINT flags) {
    MenuState& s = menuState();
    std::lock_guard guard(s.lock);
    MenuItem* item = entry(s, menu, idOrPosition, flags);
    if (item == nullptr) return -1;
    const UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return int(previous);
}

UINT GetMenuState(HMENU menu, UINT idOrPosition, UINT flags) {
    MenuState& s = menuState();
    std::lock_guard guard(s.lock);
    MenuItem* item = entry(s, menu, idOrPosition, flags);
    return item == nullptr ? ~0u : item->flags;
}

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
    MenuState& s = menuState();
    std::lock_guard guard(s.lock);
    auto it = s.resources.find(std::make_pair(instance, std::string(name == nullptr ? "" : name)));
    if (it == s.resources.end()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    HMENU top = make(s);
    std::vector<HMENU> levels{top};
    for (const w32lite::MenuTemplateItem& t : it->second) {
        if (t.id == w32lite::kMenuEnd && t.text == nullptr) {
            if (levels.size() > 1) levels.pop_back();
            continue;
        }
        if ((t.flags & MF_POPUP) != 0) {
            HMENU popup = make(s);
            AppendMenuA(levels.back(), t.flags, reinterpret_cast<UINT_PTR>(popup), t.text);
            levels.push_back(popup);
        } else {
            AppendMenuA(levels.back(), t.flags, t.id, t.text);
        }
    }
    return top;
}

namespace w32lite {

void addMenuResource(HINSTANCE instance, const char* name, std::vector<MenuTemplateItem> items) {
    MenuState& s = menuState();
    std::lock_guard guard(s.lock);
    s.resources[std::make_pair(instance, std::string(name))] = std::move(items);
}

std::string menuText(HMENU menu, UINT id) {
    MenuState& s = menuState();
    std::lock_guard guard(s.lock);
    MenuItem* item = entry(s, menu, id, MF_BYCOMMAND);
    return item == nullptr ? std::string() : item->text;
}

}  // namespace w32lite
