// Bounded walks of the reference chains of an object: a chain threaded
// through the words of a segment (each site holds the next site's offset),
// and the data chain of an extended object kept as {site, next} records in
// its chain block. Every site must lie inside its segment, every record
// inside the chain block, and a walk takes at most as many steps as there
// are words (records), so a corrupt chain can neither write out of bounds
// nor loop.
#pragma once
#include <cstddef>
#include <cstdint>

#include "archive/le_words.h"
#include "archive/object_file.h"

constexpr int CHAIN_OK = 0;
constexpr int CHAIN_BAD = 1;

inline bool chain_siteInside(int32_t site, size_t size) {
  return site >= 0 && size >= 4 && static_cast<size_t>(site) <= size - 4;
}

// Calls visit(site) for each site of the chain from head through seg (size
// bytes); the next link is read before the visit, so visit may rewrite the
// site's word.
template <class Visit>
int chain_walkSegment(uint8_t* seg, size_t size, int32_t head, Visit visit) {
  size_t steps = 0;
  for (int32_t site = head; site != OBJ_NONE;) {
    if (!chain_siteInside(site, size) || steps++ >= size / 4) return CHAIN_BAD;
    int32_t next = leWord_getS32(seg + site);
    visit(site);
    site = next;
  }
  return CHAIN_OK;
}

// Calls visit(site) for each record of the chain-block chain from head; each
// site must lie inside a data segment of dataSize bytes.
template <class Visit>
int chain_walkBlock(const uint8_t* block, size_t blockSize, size_t dataSize, int32_t head, Visit visit) {
  size_t steps = 0;
  for (int32_t link = head; link != OBJ_NONE;) {
    if (link < 0 || blockSize < OBJ_CHAIN_RECORD_SIZE || static_cast<size_t>(link) > blockSize - OBJ_CHAIN_RECORD_SIZE ||
        steps++ >= blockSize / OBJ_CHAIN_RECORD_SIZE)
      return CHAIN_BAD;
    int32_t site = leWord_getS32(block + link);
    int32_t next = leWord_getS32(block + link + 4);
    if (!chain_siteInside(site, dataSize)) return CHAIN_BAD;
    visit(site);
    link = next;
  }
  return CHAIN_OK;
}
