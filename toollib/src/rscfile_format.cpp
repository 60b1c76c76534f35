// The bytes of a resource file: little-endian words, the 340-byte header,
// type-table and directory entries in both alias forms, the 'Alia' alias
// table, and the alias hash. Every reader and writer of these records is
// here.
#include <cstring>

#include "rscmgr_state.h"

void rscFile_putWord(uint8_t* bytes, uint32_t value) {
  bytes[0] = uint8_t(value);
  bytes[1] = uint8_t(value >> 8);
  bytes[2] = uint8_t(value >> 16);
  bytes[3] = uint8_t(value >> 24);
}

uint32_t rscMgr_hashName(const char* text, int foldCase) {
  uint32_t h = 0;
  uint32_t x = 0;
  if (!text) return 0;
  for (const char* p = text; *p; ++p) {
    int c = static_cast<signed char>(*p);
    if (foldCase && c >= 'A' && c <= 'Z') c += 'a' - 'A';
    h = 2 * h + uint32_t(c);
    x ^= uint32_t(c);
  }
  return h ^ ((x & 0xFF) << 24);
}

int rscFile_checkLayout(const DataLayout& layout) {
  for (int i = 0; i < 6; ++i) {
    int32_t a = dataLayout_word(layout, i);
    if (a != 1 && a != 2 && a != 4 && a != 8) return RMERR_BADFILE;
  }
  return 0;
}

int rscFile_decodeHeader(RscFileHeader* header, const uint8_t* bytes, size_t length) {
  if (!header || !bytes || length < size_t(RSCFILE_HEADER_READ)) return RMERR_BADFILE;
  std::memset(header, 0, sizeof *header);
  size_t n = 0;
  while (n < size_t(RSCFILE_TITLE_FIELD) && bytes[n] != 0 && bytes[n] != 0x1A) ++n;
  std::memcpy(header->title, bytes, n);
  header->title[n] = 0;
  header->version = int32_t(rscFile_getWord(bytes + RSCHDR_VERSION));
  header->callerVersion = int32_t(rscFile_getWord(bytes + RSCHDR_CALLER_VERSION));
  header->signature = rscFile_getWord(bytes + RSCHDR_SIGNATURE);
  header->typeTableOffset = rscFile_getWord(bytes + RSCHDR_TYPE_TABLE);
  header->typeCount = rscFile_getWord(bytes + RSCHDR_TYPE_COUNT);
  header->platformId = int32_t(rscFile_getWord(bytes + RSCHDR_PLATFORM));
  header->layoutFlag = int32_t(rscFile_getWord(bytes + RSCHDR_LAYOUT_FLAG));
  int32_t words[DATALAYOUT_WORDS];
  for (int i = 0; i < DATALAYOUT_WORDS; ++i) words[i] = int32_t(rscFile_getWord(bytes + RSCHDR_LAYOUT + 4 * i));
  header->layout = DataLayout{words[0], words[1], words[2], words[3], words[4],
                              words[5], words[6], words[7], words[8]};
  if (header->signature != RSCFILE_SIG_RFL5 && header->signature != RSCFILE_SIG_RFIL) return RMERR_BADFILE;
  return 0;
}

void rscFile_encodeHeader(uint8_t bytes[RSCFILE_HEADER_SIZE], const char* title, int32_t callerVersion,
                          int32_t platformId, const DataLayout* layout) {
  std::memset(bytes, 0, RSCFILE_HEADER_SIZE);
  const char* t = title ? title : RSCFILE_DEFAULT_TITLE;
  size_t n = std::strlen(t);
  if (n > size_t(RSCFILE_TITLE_MAX)) n = RSCFILE_TITLE_MAX;
  std::memcpy(bytes, t, n);
  bytes[n] = 0x1A;
  bool rfl5 = platformId != 0 && layout != nullptr;
  rscFile_putWord(bytes + RSCHDR_VERSION, uint32_t(rfl5 ? RSCFILE_VERSION_RFL5 : RSCFILE_VERSION_RFIL));
  rscFile_putWord(bytes + RSCHDR_CALLER_VERSION, uint32_t(callerVersion));
  rscFile_putWord(bytes + RSCHDR_SIGNATURE, rfl5 ? RSCFILE_SIG_RFL5 : RSCFILE_SIG_RFIL);
  rscFile_putWord(bytes + RSCHDR_PLATFORM, uint32_t(platformId));
  if (rfl5) {
    rscFile_putWord(bytes + RSCHDR_LAYOUT_FLAG, 1);
    for (int i = 0; i < DATALAYOUT_WORDS; ++i)
      rscFile_putWord(bytes + RSCHDR_LAYOUT + 4 * i, uint32_t(dataLayout_word(*layout, i)));
  }
}

void rscFile_decodeTypeEntry(RscTypeEntry* entry, const uint8_t bytes[RSCFILE_TYPE_ENTRY_SIZE]) {
  entry->flags = rscFile_getWord(bytes);
  entry->typeId = rscFile_getWord(bytes + 4);
  entry->count = rscFile_getWord(bytes + 8);
  entry->dirOffset = rscFile_getWord(bytes + 12);
}

void rscFile_encodeTypeEntry(uint8_t bytes[RSCFILE_TYPE_ENTRY_SIZE], const RscTypeEntry& entry) {
  std::memset(bytes, 0, RSCFILE_TYPE_ENTRY_SIZE);
  rscFile_putWord(bytes, entry.flags);
  rscFile_putWord(bytes + 4, entry.typeId);
  rscFile_putWord(bytes + 8, entry.count);
  rscFile_putWord(bytes + 12, entry.dirOffset);
}

void rscFile_decodeDirEntry(RscDirEntry* entry, const uint8_t bytes[RSCFILE_DIR_ENTRY_SIZE], int aliasForm) {
  std::memset(entry, 0, sizeof *entry);
  entry->flags = rscFile_getWord(bytes);
  entry->id = int32_t(rscFile_getWord(bytes + 4));
  entry->offset = rscFile_getWord(bytes + 8);
  entry->size = rscFile_getWord(bytes + 12);
  const uint8_t* a = bytes + 16;
  if (aliasForm) {
    entry->aliasHash = rscFile_getWord(a);
    entry->aliasNumber = rscFile_getWord(a + 4);
    entry->aliasLength = rscFile_getWord(a + 8);
  } else {
    size_t n = 0;
    while (n < size_t(RSCFILE_ALIAS_FIELD) && a[n] != 0) ++n;
    std::memcpy(entry->aliasText, a, n);
    entry->aliasText[n] = 0;
  }
}

void rscFile_encodeDirEntry(uint8_t bytes[RSCFILE_DIR_ENTRY_SIZE], const RscDirEntry& entry, int aliasForm) {
  std::memset(bytes, 0, RSCFILE_DIR_ENTRY_SIZE);
  rscFile_putWord(bytes, entry.flags);
  rscFile_putWord(bytes + 4, uint32_t(entry.id));
  rscFile_putWord(bytes + 8, entry.offset);
  rscFile_putWord(bytes + 12, entry.size);
  uint8_t* a = bytes + 16;
  if (aliasForm) {
    if (entry.aliasLength != 0) {
      rscFile_putWord(a, entry.aliasHash);
      rscFile_putWord(a + 4, entry.aliasNumber);
      rscFile_putWord(a + 8, entry.aliasLength);
    }
  } else {
    size_t n = strnlen(entry.aliasText, RSCFILE_ALIAS_FIELD);
    std::memcpy(a, entry.aliasText, n);
  }
}

// ---------------------------------------------------------------------------
// 'Alia': words per member (4), member count, then per member its
// information count, hash, number, id, extra-word count, extra words, text
// length (with NUL), text, padding to a multiple of 4.
// ---------------------------------------------------------------------------
int rscFile_decodeAliasTable(const uint8_t* data, size_t size, std::vector<RscAliasRecord>* out) {
  out->clear();
  if (size < 8) return RMERR_BADFILE;
  uint32_t count = rscFile_getWord(data + 4);
  // Each member needs at least its information count and text length.
  if (count > (size - 8) / 8) return RMERR_BADFILE;
  size_t pos = 8;
  for (uint32_t m = 0; m < count; ++m) {
    if (size - pos < 4) return RMERR_BADFILE;
    uint32_t info = rscFile_getWord(data + pos);
    pos += 4;
    if (info > (size - pos) / 4) return RMERR_BADFILE;
    const uint8_t* words = data + pos;
    pos += size_t(info) * 4;
    if (size - pos < 4) return RMERR_BADFILE;
    uint32_t textLength = rscFile_getWord(data + pos);
    pos += 4;
    if (textLength > size - pos) return RMERR_BADFILE;
    RscAliasRecord record;
    if (info >= 1) record.hash = rscFile_getWord(words);
    if (info >= 2) record.number = rscFile_getWord(words + 4);
    if (info >= 3) record.id = int32_t(rscFile_getWord(words + 8));
    if (info >= 4) {
      uint32_t extra = rscFile_getWord(words + 12);
      uint32_t have = info - 4;
      if (extra > have) extra = have;
      for (uint32_t i = 0; i < extra; ++i) record.extra.push_back(int32_t(rscFile_getWord(words + 16 + 4 * i)));
    }
    const char* text = reinterpret_cast<const char*>(data + pos);
    record.text.assign(text, strnlen(text, textLength));
    size_t padded = (size_t(textLength) + 3) & ~size_t(3);
    pos += padded > size - pos ? size - pos : padded;
    out->push_back(std::move(record));
  }
  return 0;
}

std::vector<uint8_t> rscFile_encodeAliasTable(const std::vector<const RscAliasRecord*>& records) {
  std::vector<uint8_t> out(8);
  rscFile_putWord(out.data(), 4);
  rscFile_putWord(out.data() + 4, uint32_t(records.size()));
  for (const RscAliasRecord* r : records) {
    size_t textLength = r->text.size() + 1;
    size_t padded = (textLength + 3) & ~size_t(3);
    size_t at = out.size();
    out.resize(at + 4 * (6 + r->extra.size()) + padded, 0);
    uint8_t* p = out.data() + at;
    rscFile_putWord(p, uint32_t(4 + r->extra.size()));
    rscFile_putWord(p + 4, r->hash);
    rscFile_putWord(p + 8, r->number);
    rscFile_putWord(p + 12, uint32_t(r->id));
    rscFile_putWord(p + 16, uint32_t(r->extra.size()));
    p += 20;
    for (int32_t w : r->extra) {
      rscFile_putWord(p, uint32_t(w));
      p += 4;
    }
    rscFile_putWord(p, uint32_t(textLength));
    std::memcpy(p + 4, r->text.c_str(), textLength);
  }
  return out;
}
