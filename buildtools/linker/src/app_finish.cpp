// The finishing step: the command table, the command names and their names
// table, the relocation and initializer lists, the exports and the debug
// information follow the module tables; then the 216-byte 'zint' header is
// written at the resource's start and the file is closed.
#include <cstdio>
#include <cstring>

#include "app_output.h"
#include "exports_write.h"
#include "linker/linker.h"
#include "output_stream.h"
#include "toollib/rscfile.h"

namespace {

constexpr int kNamesPerGroup = 10;
const LinkOutFailure kIoFailure{"File IO error on output file"};

AppSection writeWords(LinkState& s, const std::vector<int32_t>& words, const LinkOutFailure& failure,
                      bool emptyAtZero) {
  AppSection at{linkOut_tell(s, kIoFailure), static_cast<uint32_t>(4 * words.size())};
  if (words.empty()) {
    if (emptyAtZero) at.offset = 0;
    return at;
  }
  std::vector<uint8_t> bytes;
  linkOut_words(bytes, words);
  linkOut_write(s, bytes, failure);
  return at;
}

int32_t checksum(const std::string& name) {
  int32_t sum = 0;
  for (char c : name) sum += static_cast<signed char>(c);
  return sum;
}

// The command names: 12-byte records written in groups of ten, then the
// names table.
void writeCommandNames(LinkState& s, AppSection* records, AppSection* table) {
  records->offset = linkOut_tell(s, kIoFailure);
  std::vector<uint8_t> group, names;
  uint32_t count = 0;
  for (ListNode* n = s.defined.head; n; n = n->next) {
    LinkSymbol* sym = linkSymbol_of(n);
    if (!(sym->flags & LINKSYM_COMMAND)) continue;
    sym->namesOffset = static_cast<int32_t>(names.size());
    sym->outputFlags |= 1;
    names.insert(names.end(), sym->name->begin(), sym->name->end());
    names.push_back(0);
    linkOut_word(group, static_cast<uint32_t>(sym->value));
    linkOut_word(group, static_cast<uint32_t>(sym->namesOffset));
    linkOut_word(group, static_cast<uint32_t>(checksum(*sym->name)));
    if (++count % kNamesPerGroup == 0) {
      linkOut_write(s, group, {"Dumping command names: Error writing to output file."});
      group.clear();
    }
  }
  linkOut_write(s, group, {"Flushing command names: Error writing to output file."});
  records->size = 12 * count;
  table->offset = linkOut_tell(s, kIoFailure);
  table->size = static_cast<uint32_t>(names.size());
  linkOut_write(s, names, {"Dump names table: Error writing to output file.\n"});
}

void put(uint8_t* header, size_t at, uint32_t value) { leWord_putU32(header + at, value); }
void put(uint8_t* header, size_t at, const AppSection& section) {
  put(header, at, section.offset);
  put(header, at + 4, section.size);
}

}  // namespace

void linkFinishApplication(LinkState& s) {
  linkProgress(1, "Finishing output file %s.\n", s.appFile.c_str());
  linkOut_seekEnd(s, kIoFailure);
  if (s.options.autoConvert) s.appFlags |= APPFLAG_CONVERT;
  uint16_t minor = s.format51 ? 1 : 0;
  linkProgress(1, "application file format %d.%d\n", 5, int{minor});

  std::vector<int32_t> commandWords;
  for (const CommandTableEntry& c : s.commands) {
    commandWords.push_back(c.command);
    commandWords.push_back(c.handler);
  }
  AppSection commands = writeWords(s, commandWords, {"Dump table: Error writing output file."}, false);
  AppSection commandNames, namesTable;
  writeCommandNames(s, &commandNames, &namesTable);
  if (s.commands.empty() && namesTable.size == 0 && s.entry == 0) {
    std::fflush(stdout);
    std::fputs("warning: application has no command names or numbers, and no \"main\".\n", stderr);
  }
  const LinkOutFailure relocFailure{"Dump relocatables: Error writing to output file.\n"};
  AppSection dataToData = writeWords(s, s.dataToData, relocFailure, true);
  AppSection codeToData = writeWords(s, s.codeToData, relocFailure, true);
  AppSection dataToCode = writeWords(s, s.dataToCode, relocFailure, true);
  AppSection codeToCode = writeWords(s, s.codeToCode, relocFailure, true);
  AppSection initializers[3] = {};
  bool anyInitializer = !s.initializers[0].empty() || !s.initializers[1].empty() || !s.initializers[2].empty();
  if (anyInitializer) {
    s.appFlags |= APPFLAG_INITIALIZERS;
    for (int k = 0; k < 3; ++k) initializers[k] = writeWords(s, s.initializers[k], relocFailure, true);
  }
  AppSection exportValues, exportPool;
  linkWriteExports(s, &exportValues, &exportPool);
  AppSection debug{0, 0};
  if (s.options.debugLevel != LINKDEBUG_NONE) debug = linkWriteDebugInfo(s);

  uint8_t h[APP_HEADER_SIZE] = {};
  put(h, 0, APP_TAG);
  leWord_putU16(h + 4, 5);
  leWord_putU16(h + 6, minor);
  leWord_putU16(h + 8, static_cast<uint16_t>(s.revision));
  h[12] = s.stampMajor;
  h[13] = s.stampMinor;
  leWord_putU16(h + 14, s.stampSub);
  put(h, 16, AppSection{APP_HEADER_SIZE, static_cast<uint32_t>(s.codeSize)});
  put(h, 24, AppSection{APP_HEADER_SIZE + static_cast<uint32_t>(s.codeSize), static_cast<uint32_t>(s.dataSize)});
  put(h, 32, static_cast<uint32_t>(s.dataSize) + static_cast<uint32_t>(s.bssSize));
  put(h, 36, commands);
  put(h, 44, commandNames);
  put(h, 52, namesTable);
  put(h, 60, debug);
  put(h, 68, dataToData);
  put(h, 76, static_cast<uint32_t>(s.entry));
  put(h, 80, static_cast<uint32_t>(s.options.stackSize));
  put(h, 100, AppSection{s.moduleTableOffset, s.moduleTableSize});
  put(h, 108, codeToData);
  put(h, 116, dataToCode);
  put(h, 124, codeToCode);
  put(h, 132, s.appFlags);
  put(h, 140, AppSection{s.nativeNames[0], s.nativeNames[1]});
  put(h, 148, AppSection{s.nativeSites[0], s.nativeSites[1]});
  put(h, 156, AppSection{s.nativeRecords[0], s.nativeRecords[1]});
  put(h, 172, exportPool);
  put(h, 180, exportValues);
  put(h, 188, anyInitializer ? 3u : 0u);
  for (int k = 0; k < 3; ++k) put(h, 192 + 8 * k, initializers[k]);

  const LinkOutFailure headerFailure{"Error writing output file."};
  linkOut_seek(s, 0, headerFailure);
  linkOut_write(s, h, sizeof h, headerFailure);
  linkOut_seekEnd(s, headerFailure);
  if (std::fflush(s.stream) != 0) linkOut_fail(headerFailure);
  if (rscMgr_endWrite() != 0) linkOut_fail(headerFailure);
  int32_t handle = s.output;
  s.output = 0;
  s.stream = nullptr;
  rscMgr_closeFile(handle);
  const bool placed = linkOutput_commit(s.appPlace);
  linkSignal_setOutput(nullptr);
  if (!placed) linkFatalError("Unable to create output file.");
}
