// Tests of the hash table and the list helpers against standard-library
// oracles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "toollib/containers.h"

namespace {

struct Symbol {
  HashEntry entry;
  char name[32];
  int value;
};

HashEntry* makeSymbol(const char* key, void* userArg) {
  auto* s = static_cast<Symbol*>(std::calloc(1, sizeof(Symbol)));
  std::snprintf(s->name, sizeof s->name, "%s", key);
  s->entry.key = s->name;
  if (userArg) ++*static_cast<int*>(userArg);
  return &s->entry;
}

HashEntry* refuse(const char*, void*) { return nullptr; }

void freeSymbol(HashEntry* e, void*) { std::free(e); }

class HashTableTest : public ::testing::Test {
 protected:
  void SetUp() override { table = hashTable_create(13, makeSymbol, std::malloc); }
  void TearDown() override {
    hashTable_freeAll(table, freeSymbol, nullptr);
    std::free(table);
  }
  HashTable* table = nullptr;
};

TEST_F(HashTableTest, BucketIsSignedByteSumModuloCount) {
  // Bytes above 127 count negative: "\xff" sums to -1, i.e. 0xFFFFFFFF.
  EXPECT_EQ(hashTable_bucket("\xff", 13, 0), 0xFFFFFFFFu % 13);
  EXPECT_EQ(hashTable_bucket("ab", 13, 0), static_cast<uint32_t>('a' + 'b') % 13);
  EXPECT_EQ(hashTable_bucket("AB", 13, 1), hashTable_bucket("ab", 13, 0));
  EXPECT_EQ(hashTable_bucket("", 13, 0), 0u);
}

TEST_F(HashTableTest, SameSumKeysShareABucketAndAreBothFound) {
  ASSERT_EQ(hashTable_bucket("ab", 13, 0), hashTable_bucket("ba", 13, 0));
  HashEntry* ab = hashTable_find(table, "ab", 1, nullptr);
  HashEntry* ba = hashTable_find(table, "ba", 1, nullptr);
  ASSERT_NE(ab, nullptr);
  ASSERT_NE(ba, nullptr);
  EXPECT_NE(ab, ba);
  EXPECT_EQ(hashTable_find(table, "ab", 0, nullptr), ab);
  EXPECT_EQ(hashTable_find(table, "ba", 0, nullptr), ba);
  // Newest first along the chain.
  EXPECT_EQ(table->buckets[hashTable_bucket("ab", 13, 0)], ba);
  EXPECT_EQ(ba->next, ab);
  EXPECT_EQ(ab->link, &ba->next);
}

TEST_F(HashTableTest, FindWithoutCreateAndRefusingConstructor) {
  int made = 0;
  EXPECT_EQ(hashTable_find(table, "x", 0, &made), nullptr);
  EXPECT_EQ(made, 0);
  EXPECT_NE(hashTable_find(table, "x", 1, &made), nullptr);
  EXPECT_NE(hashTable_find(table, "x", 1, &made), nullptr);
  EXPECT_EQ(made, 1);
  HashTable* strict = hashTable_create(5, refuse, std::malloc);
  EXPECT_EQ(hashTable_find(strict, "y", 1, nullptr), nullptr);
  EXPECT_EQ(hashTable_walk(strict, [](HashEntry*, void*) { return 1; }, nullptr), 0);
  std::free(strict);
}

TEST_F(HashTableTest, NoCaseFindsEitherCase) {
  HashEntry* e = hashTable_findNoCase(table, "Alpha", 1, nullptr);
  EXPECT_EQ(hashTable_findNoCase(table, "ALPHA", 0, nullptr), e);
  EXPECT_EQ(hashTable_findNoCase(table, "alpha", 0, nullptr), e);
  EXPECT_EQ(hashTable_find(table, "alpha", 0, nullptr), nullptr);
}

TEST_F(HashTableTest, RandomOperationsMatchASet) {
  std::mt19937 rng(7);
  std::set<std::string> oracle;
  for (int i = 0; i < 3000; ++i) {
    std::string key = "k" + std::to_string(rng() % 400);
    switch (rng() % 3) {
      case 0:
        hashTable_find(table, key.c_str(), 1, nullptr);
        oracle.insert(key);
        break;
      case 1: {
        HashEntry* e = hashTable_unlink(table, key.c_str(), nullptr);
        EXPECT_EQ(e != nullptr, oracle.erase(key) == 1);
        if (e) {
          EXPECT_EQ(e->key, key);
          std::free(e);
        }
        break;
      }
      default:
        EXPECT_EQ(hashTable_find(table, key.c_str(), 0, nullptr) != nullptr, oracle.count(key) == 1);
    }
  }
  std::multiset<std::string> walked;
  hashTable_walk(
      table,
      [](HashEntry* e, void* arg) {
        static_cast<std::multiset<std::string>*>(arg)->insert(e->key);
        return 0;
      },
      &walked);
  EXPECT_EQ(walked, std::multiset<std::string>(oracle.begin(), oracle.end()));
}

TEST_F(HashTableTest, WalkMayUnlinkAndStopsOnNonZero) {
  for (const char* k : {"a", "b", "c", "n", "ab", "ba"}) hashTable_find(table, k, 1, nullptr);
  // Unlink every record during the walk: the walk still sees all six.
  struct Ctx {
    HashTable* table;
    int seen;
  } ctx{table, 0};
  EXPECT_EQ(hashTable_walk(
                table,
                [](HashEntry* e, void* arg) {
                  auto* c = static_cast<Ctx*>(arg);
                  ++c->seen;
                  std::free(hashTable_unlink(c->table, nullptr, e));
                  return 0;
                },
                &ctx),
            0);
  EXPECT_EQ(ctx.seen, 6);
  for (uint32_t i = 0; i < table->bucketCount; ++i) EXPECT_EQ(table->buckets[i], nullptr);
  hashTable_find(table, "q", 1, nullptr);
  hashTable_find(table, "r", 1, nullptr);
  EXPECT_EQ(hashTable_walk(table, [](HashEntry*, void*) { return 7; }, nullptr), 7);
}

TEST_F(HashTableTest, FreeAllEmptiesEveryBucket) {
  for (int i = 0; i < 50; ++i) hashTable_find(table, std::to_string(i).c_str(), 1, nullptr);
  int freed = 0;
  hashTable_freeAll(
      table,
      [](HashEntry* e, void* arg) {
        ++*static_cast<int*>(arg);
        std::free(e);
      },
      &freed);
  EXPECT_EQ(freed, 50);
  EXPECT_EQ(hashTable_find(table, "3", 0, nullptr), nullptr);
}

TEST(HashTableCreate, RefusesBadArguments) {
  EXPECT_EQ(hashTable_create(0, makeSymbol, std::malloc), nullptr);
  EXPECT_EQ(hashTable_create(13, makeSymbol, nullptr), nullptr);
  EXPECT_EQ(hashTable_create(13, makeSymbol, [](size_t) -> void* { return nullptr; }), nullptr);
}

struct Item {
  ListNode node;
  int value;
};

std::vector<int> contents(const ListHead& list) {
  std::vector<int> out;
  for (ListNode* n = listUtil_next(&list, nullptr); n; n = listUtil_next(&list, n))
    out.push_back(reinterpret_cast<Item*>(n)->value);
  // The backward links agree with the forward ones.
  std::vector<int> back;
  for (ListNode* n = list.tail; n; n = n->previous) back.insert(back.begin(), reinterpret_cast<Item*>(n)->value);
  EXPECT_EQ(out, back);
  return out;
}

TEST(ListUtil, RandomOperationsMatchStdList) {
  std::mt19937 rng(3);
  std::vector<Item> items(200);
  std::vector<bool> inList(items.size(), false);
  ListHead list{nullptr, nullptr};
  std::list<int> oracle;
  for (int step = 0; step < 2000; ++step) {
    size_t i = rng() % items.size();
    items[i].value = static_cast<int>(i);
    if (inList[i]) {
      listUtil_remove(&list, &items[i].node);
      oracle.remove(static_cast<int>(i));
      inList[i] = false;
    } else if (rng() % 2) {
      listUtil_pushFront(&list, &items[i].node);
      oracle.push_front(static_cast<int>(i));
      inList[i] = true;
    } else {
      listUtil_pushBack(&list, &items[i].node);
      oracle.push_back(static_cast<int>(i));
      inList[i] = true;
    }
    if (step % 97 == 0) {
      EXPECT_EQ(contents(list), std::vector<int>(oracle.begin(), oracle.end()));
    }
  }
  EXPECT_EQ(contents(list), std::vector<int>(oracle.begin(), oracle.end()));
}

TEST(ListUtil, RemovingTheOnlyNodeEmptiesTheList) {
  Item a{{nullptr, nullptr}, 1};
  ListHead list{nullptr, nullptr};
  listUtil_pushBack(&list, &a.node);
  EXPECT_EQ(list.head, &a.node);
  EXPECT_EQ(list.tail, &a.node);
  listUtil_remove(&list, &a.node);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.tail, nullptr);
  EXPECT_EQ(listUtil_next(&list, nullptr), nullptr);
}

}  // namespace
