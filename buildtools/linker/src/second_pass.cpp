// The second pass: every object is read again from the work file, its code
// and data are copied to their place in the application's code and data
// images and its reference chains are resolved there; the stack need, the
// sites of module symbols and the initializer lists are collected on the
// way. The two images are written once all objects are done.
#include <algorithm>
#include <cstdio>

#include "app_output.h"
#include "chains.h"
#include "dlm_tables.h"
#include "linker/linker.h"
#include "objfile_read.h"
#include "output_stream.h"

namespace {

const LinkOutFailure kSeekFailure{"seek error on output file: errno = %d\n", true};
const LinkOutFailure kWriteFailure{"Error on writing output file: errno = %d\n", true};

// One object of the second pass: its code and data inside the images.
struct ObjPass {
  LinkInput& input;
  ObjImage image;
  uint8_t* code;
  size_t codeSize;
  uint8_t* data;
  size_t dataSize;
};

bool hasValue(uint32_t kind) { return (kind >= 1 && kind <= 4) || kind == 6; }

void checkChain(int rc) {
  if (rc != CHAIN_OK) linkFatalError("Bad reference chain");
}

// Walks the data chain of a record: through the data image (plain objects)
// or the chain block (extended objects).
template <class Visit>
void walkDataChain(ObjPass& p, int32_t head, Visit visit) {
  if (objHeader_isExtended(p.image.header))
    checkChain(chain_walkBlock(objRead_at(p.image, p.image.header.chains), p.image.header.chains.size, p.dataSize,
                               head, visit));
  else
    checkChain(chain_walkSegment(p.data, p.dataSize, head, visit));
}

// Sites of a module symbol or of kinds 0, 5, 7: noted on the symbol and
// counted on its definer; the site words become 0.
void collectSites(ObjPass& p, const ObjSymbolRecord& r, LinkSymbol* sym) {
  checkChain(chain_walkSegment(p.code, p.codeSize, r.codeChain, [&](int32_t site) {
    sym->codeSites.push_back(site + p.input.codeBase);
    ++sym->input->codeSiteCount;
    leWord_putS32(p.code + site, 0);
  }));
  walkDataChain(p, r.dataChain, [&](int32_t site) {
    sym->dataSites.push_back(site + p.input.dataBase);
    ++sym->input->dataSiteCount;
    leWord_putS32(p.data + site, 0);
  });
}

// The symbol of record number index: the one the first pass entered it
// under, or the one of its name.
LinkSymbol* globalSymbol(LinkState& s, const ObjPass& p, size_t index, const char* name) {
  LinkSymbol* sym = index < p.input.recordSymbols.size() ? p.input.recordSymbols[index] : nullptr;
  if (!sym) sym = linkLookUp(s, name);
  if (!sym) linkFatalError("Second pass encountered null link symbol");
  return sym;
}

void resolveRecord(LinkState& s, ObjPass& p, size_t index, const ObjSymbolRecord& r, const char* name) {
  linkPrintRecord(r, name);
  uint32_t kind = objSymbol_kind(r.flags);
  uint32_t visibility = objSymbol_visibility(r.flags);
  if (!hasValue(kind)) {
    LinkSymbol* sym = globalSymbol(s, p, index, name);
    if (linkSymbol_defined(*sym)) collectSites(p, r, sym);
    return;
  }
  int32_t value;
  if (visibility == OBJVIS_LOCAL || visibility == OBJVIS_LOCAL_ALT) {
    if (kind == OBJKIND_FUNCTION)
      value = linkAdd(r.offset, p.input.codeBase);
    else if (kind == OBJKIND_DATA)
      value = linkAdd(r.offset, p.input.dataBase);
    else
      value = linkAdd(linkAdd(r.offset, p.input.bssBase), s.dataSize);
  } else {
    LinkSymbol* sym = globalSymbol(s, p, index, name);
    if (!linkSymbol_defined(*sym)) return;
    if (sym->input && sym->input->tag == DINT_TAG) {
      collectSites(p, r, sym);
      return;
    }
    value = linkAdd(sym->value, linkSymbol_kind(*sym) == OBJKIND_BSS ? s.dataSize : 0);
  }
  linkProgress(3, "Storing %ld in chain.\n", long{value});
  bool extended = objHeader_isExtended(p.image.header);
  std::vector<int32_t>& dataSites = kind == OBJKIND_FUNCTION ? s.dataToCode : s.dataToData;
  walkDataChain(p, r.dataChain, [&](int32_t site) {
    uint8_t* word = p.data + site;
    leWord_putS32(word, extended ? linkAdd(value, leWord_getS32(word)) : value);
    dataSites.push_back(site + p.input.dataBase);
  });
  std::vector<int32_t>& codeSites = kind == OBJKIND_FUNCTION ? s.codeToCode : s.codeToData;
  checkChain(chain_walkSegment(p.code, p.codeSize, r.codeChain, [&](int32_t site) {
    leWord_putS32(p.code + site, value);
    codeSites.push_back(site + p.input.codeBase);
  }));
}

void applyStack(LinkState& s, const ObjFileHeader& h, const LinkInput& input) {
  int64_t need = h.stackSize;
  int64_t stack = s.options.stackSize;
  if (stack >= need) return;
  if (!s.options.stackSetByUser) {
    stack += need;
  } else {
    std::fflush(stdout);
    std::fprintf(stderr, "warning: %s requires %ld bytes of stack space\n", input.displayName.c_str(), long(need));
    std::fputs("         Overriding user specification.\n", stderr);
    stack = need + LINK_DEFAULT_STACK;
  }
  if (stack > INT32_MAX) linkFatalError("Stack size too large");
  s.options.stackSize = static_cast<int32_t>(stack);
}

void collectInitializers(LinkState& s, const ObjPass& p) {
  if (!objHeader_isExtended(p.image.header) || p.image.header.initializers.size == 0) return;
  if (objRead_initializerCount(p.image) != 3) linkFatalError("Invalid OZEL initializer information.");
  for (int k = 0; k < 3; ++k) {
    ObjSection list = objRead_initializerList(p.image, k);
    for (uint32_t i = 0; i + 4 <= list.size; i += 4)
      s.initializers[k].push_back(linkAdd(leWord_getS32(p.image.bytes + list.offset + i), p.input.dataBase));
  }
}

void linkObject(LinkState& s, LinkInput& input, std::vector<uint8_t>& bytes) {
  linkSetCurrent(input.fileName, input.displayName);
  linkReadWork(s, input, &bytes);
  ObjPass p{input, {}, nullptr, 0, nullptr, 0};
  if (objRead_open(&p.image, bytes.data(), bytes.size()) != OBJREAD_OK) linkFatalError("Bad object file");
  const ObjFileHeader& h = p.image.header;
  applyStack(s, h, input);
  // The images were sized from the same headers in the first pass.
  p.code = s.codeImage.data() + input.codeBase;
  p.codeSize = h.code.size;
  std::copy_n(bytes.data() + h.code.offset, h.code.size, p.code);
  linkProgress(2, "Loading data segment of size %ld, from offset %ld\n", long{h.data.size}, long{h.data.offset});
  p.data = s.dataImage.data() + input.dataBase;
  p.dataSize = h.data.size;
  std::copy_n(bytes.data() + h.data.offset, h.data.size, p.data);
  linkProgress(3, "Processing symbol table.\n");
  for (size_t i = 0; i < objRead_symbolCount(p.image); ++i) {
    ObjSymbolRecord r;
    objRead_symbol(p.image, i, &r);
    resolveRecord(s, p, i, r, objRead_name(p.image, r));
  }
  collectInitializers(s, p);
}

}  // namespace

void linkSecondPass(LinkState& s) {
  linkProgress(1, "Starting second pass.\n");
  s.codeImage.assign(static_cast<size_t>(s.codeSize), 0);
  s.dataImage.assign(static_cast<size_t>(s.dataSize), 0);
  std::vector<uint8_t> bytes;
  for (LinkInput& input : s.inputs)
    if (input.tag == OBJ_TAG) linkObject(s, input, bytes);
  linkOut_seek(s, APP_HEADER_SIZE, kSeekFailure);
  linkOut_write(s, s.codeImage, kWriteFailure);
  linkOut_write(s, s.dataImage, kWriteFailure);
  std::vector<uint8_t>().swap(s.codeImage);
  std::vector<uint8_t>().swap(s.dataImage);
  static const uint8_t zeros[8] = {};
  linkOut_write(s, zeros, sizeof zeros, kWriteFailure);
  s.moduleTableOffset = linkOut_tell(s, kSeekFailure);
  s.moduleTableSize = 0;
  if (s.appFlags & APPFLAG_MODULES) linkWriteDlmTables(s);
  linkWriteNativeTables(s);
}
