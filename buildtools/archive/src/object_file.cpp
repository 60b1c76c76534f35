// Decoding and encoding of object-file headers, symbol records and
// command-table entries.
#include "archive/object_file.h"

#include <cstring>

namespace {
ObjSection getSection(const uint8_t* p) { return {leWord_getU32(p), leWord_getU32(p + 4)}; }
void putSection(uint8_t* p, const ObjSection& s) {
  leWord_putU32(p, s.offset);
  leWord_putU32(p + 4, s.size);
}
}  // namespace

void objHeader_decode(const uint8_t* b, ObjFileHeader* h) {
  h->tag = leWord_getU32(b);
  h->resourceId = leWord_getS32(b + 4);
  h->majorVersion = leWord_getU16(b + 8);
  h->revision = leWord_getU16(b + 10);
  h->format = b[12];
  h->flags = b[13];
  h->stampMajor = b[16];
  h->stampMinor = b[17];
  h->stampSub = leWord_getU16(b + 18);
  h->dataSpaceSize = leWord_getU32(b + 20);
  h->code = getSection(b + 24);
  h->data = getSection(b + 32);
  h->commands = getSection(b + 40);
  h->symbols = getSection(b + 48);
  h->names = getSection(b + 56);
  h->stackSize = leWord_getU32(b + 64);
  h->entryPoint = leWord_getS32(b + 68);
  h->debug = getSection(b + 72);
  if (h->flags & OBJ_FLAG_EXTENDED) {
    h->chains = getSection(b + 80);
    h->initializers = getSection(b + 88);
  } else {
    h->chains = {0, 0};
    h->initializers = {0, 0};
  }
}

void objHeader_encode(const ObjFileHeader& h, uint8_t* b) {
  std::memset(b, 0, objHeader_size(h));
  leWord_putU32(b, h.tag);
  leWord_putS32(b + 4, h.resourceId);
  leWord_putU16(b + 8, h.majorVersion);
  leWord_putU16(b + 10, h.revision);
  b[12] = h.format;
  b[13] = h.flags;
  b[16] = h.stampMajor;
  b[17] = h.stampMinor;
  leWord_putU16(b + 18, h.stampSub);
  leWord_putU32(b + 20, h.dataSpaceSize);
  putSection(b + 24, h.code);
  putSection(b + 32, h.data);
  putSection(b + 40, h.commands);
  putSection(b + 48, h.symbols);
  putSection(b + 56, h.names);
  leWord_putU32(b + 64, h.stackSize);
  leWord_putS32(b + 68, h.entryPoint);
  putSection(b + 72, h.debug);
  if (objHeader_isExtended(h)) {
    putSection(b + 80, h.chains);
    putSection(b + 88, h.initializers);
  }
}

void objSymbol_decode(const uint8_t* b, ObjSymbolRecord* r) {
  r->nameOffset = leWord_getU32(b);
  r->flags = leWord_getU32(b + 4);
  r->codeChain = leWord_getS32(b + 8);
  r->dataChain = leWord_getS32(b + 12);
  r->offset = leWord_getS32(b + 16);
  r->size = leWord_getS32(b + 20);
  r->reserved = leWord_getU32(b + 24);
}

void objSymbol_encode(const ObjSymbolRecord& r, uint8_t* b) {
  leWord_putU32(b, r.nameOffset);
  leWord_putU32(b + 4, r.flags);
  leWord_putS32(b + 8, r.codeChain);
  leWord_putS32(b + 12, r.dataChain);
  leWord_putS32(b + 16, r.offset);
  leWord_putS32(b + 20, r.size);
  leWord_putU32(b + 24, r.reserved);
}

void objCommand_decode(const uint8_t* b, CommandTableEntry* e) {
  e->command = leWord_getS32(b);
  e->handler = leWord_getS32(b + 4);
}

void objCommand_encode(const CommandTableEntry& e, uint8_t* b) {
  leWord_putS32(b, e.command);
  leWord_putS32(b + 4, e.handler);
}
