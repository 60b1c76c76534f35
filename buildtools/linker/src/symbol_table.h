// The symbol table: every global name of the link with its LinkSymbol. Open
// addressing over a power-of-two array of slots that keep each name's hash,
// so a look-up touches one slot (and the name itself only when the hashes
// agree); the names live in a block list whose entries never move.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

struct LinkSymbol;

class LinkSymbolTable {
 public:
  LinkSymbolTable();
  // The symbol of name, or null when the name is not in the table.
  LinkSymbol* find(std::string_view name) const;
  // The symbol slot of name, made (holding null) when the name is new;
  // *key receives the table's copy of the name.
  LinkSymbol*& findOrAdd(std::string_view name, const std::string** key);
  size_t size() const { return count_; }

 private:
  struct Slot {
    uint64_t hash;
    const std::string* name;  // null: free
    LinkSymbol* symbol;
  };
  size_t slotOf(std::string_view name, uint64_t hash) const;
  void grow();

  std::vector<Slot> slots_;
  std::deque<std::string> names_;
  size_t count_ = 0;
};
