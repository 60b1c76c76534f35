// The symbol table: open addressing with linear probing, grown to keep at
// most half of the slots in use.
#include "symbol_table.h"

#include <functional>

namespace {
constexpr size_t kInitialSlots = 1 << 15;

uint64_t hashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }
}  // namespace

LinkSymbolTable::LinkSymbolTable() : slots_(kInitialSlots, Slot{0, nullptr, nullptr}) {}

size_t LinkSymbolTable::slotOf(std::string_view name, uint64_t hash) const {
  size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.name || (slot.hash == hash && *slot.name == name)) return i;
  }
}

LinkSymbol* LinkSymbolTable::find(std::string_view name) const {
  const Slot& slot = slots_[slotOf(name, hashOf(name))];
  return slot.name ? slot.symbol : nullptr;
}

LinkSymbol*& LinkSymbolTable::findOrAdd(std::string_view name, const std::string** key) {
  uint64_t hash = hashOf(name);
  size_t i = slotOf(name, hash);
  if (!slots_[i].name) {
    if (2 * (count_ + 1) > slots_.size()) {
      grow();
      i = slotOf(name, hash);
    }
    slots_[i] = Slot{hash, &names_.emplace_back(name), nullptr};
    ++count_;
  }
  *key = slots_[i].name;
  return slots_[i].symbol;
}

void LinkSymbolTable::grow() {
  std::vector<Slot> old(2 * slots_.size(), Slot{0, nullptr, nullptr});
  old.swap(slots_);
  size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.name) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].name) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}
