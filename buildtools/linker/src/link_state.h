// The linker's program-wide state: options, inputs, the symbol table with
// its two symbol lists, the running bases and the application-wide values
// the first pass collects, and the calls between the linker's files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "output_place.h"
#include "archive/object_file.h"
#include "symbol_table.h"
#include "toollib/containers.h"

constexpr const char* LINK_TITLE = "Tavromesquin Development Language Linker ";
constexpr const char* LINK_VERSION = "05.07.01.14 ";
constexpr int32_t LINK_DEFAULT_STACK = 1000;
constexpr int32_t LINK_RESOURCE_MAIN = 0x4D41494E;  // 'MAIN'
constexpr uint32_t DINT_TAG = fourCharTag("dint");

// Application flags (header word at 132).
constexpr uint32_t APPFLAG_MODULES = 0x01;
constexpr uint32_t APPFLAG_EXPORTS = 0x08;
constexpr uint32_t APPFLAG_CONVERT = 0x10;
constexpr uint32_t APPFLAG_COMMON_STACK = 0x20;
constexpr uint32_t APPFLAG_INITIALIZERS = 0x40;
constexpr uint32_t APPFLAG_NATIVE = 0x80;

// Symbol flags beyond the record's kind and visibility bits.
constexpr uint32_t LINKSYM_DEFINED = 0x20;
constexpr uint32_t LINKSYM_COMMAND = 0x40;

// Map request bits.
constexpr int LINKMAP_ON = 1;
constexpr int LINKMAP_BY_LOCATION = 2;
constexpr int LINKMAP_BY_NAME = 4;

// Debugger levels.
constexpr int LINKDEBUG_SHORT = 0;  // -gn: sections 2-4 dropped
constexpr int LINKDEBUG_FULL = 1;   // -g, -gd
constexpr int LINKDEBUG_NONE = 2;   // -go

struct LinkOptions {
  std::string appName;     // -a, empty when not given
  std::string exportSpec;  // -e, empty when not given
  std::string taskId;      // -t, upper-cased
  int32_t stackSize = LINK_DEFAULT_STACK;
  bool stackSetByUser = false;
  int verbosity = 0;
  int debugLevel = LINKDEBUG_SHORT;
  int mapBits = 0;
  bool autoConvert = true;
  bool commonStack = true;
  std::vector<std::string> inputs;
};

struct LinkSymbol;

struct LinkInput {
  std::string fileName;     // the input, or the archive for a member
  std::string displayName;  // the input, or the member name
  uint64_t workOffset = 0;  // of its copy in the work file
  uint64_t size = 0;        // of its copy
  uint32_t tag = 0;         // OBJ_TAG or DINT_TAG
  ObjSection debug{0, 0};
  int32_t codeBase = 0, codeEnd = 0, dataBase = 0, bssBase = 0;
  int32_t codeSiteCount = 0, dataSiteCount = 0;  // module interfaces
  // The symbol of each global record, by record number (null for the
  // others): the second pass finds its symbols without hashing again.
  std::vector<LinkSymbol*> recordSymbols;
};

struct LinkSymbol {
  ListNode node;  // first: the link of the defined or the unresolved list
  const std::string* name = nullptr;
  LinkInput* input = nullptr;  // the definer, or the first referencing input
  uint32_t flags = 0;
  int32_t value = 0;
  int32_t size = 0;
  std::vector<int32_t> codeSites, dataSites;
  int32_t namesOffset = 0;
  uint32_t exportKind = 0;
  uint32_t outputFlags = 0;  // 1 name written, 2 exported
  uint32_t order = 0;        // position on its list when the map is written
};

// Address arithmetic on 32-bit words (wraps like the words it works on).
inline int32_t linkAdd(int64_t a, int64_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)));
}

inline uint32_t linkSymbol_kind(const LinkSymbol& s) { return s.flags & OBJSYM_KIND_MASK; }
inline bool linkSymbol_defined(const LinkSymbol& s) { return (s.flags & LINKSYM_DEFINED) != 0; }
inline LinkSymbol* linkSymbol_of(ListNode* node) { return reinterpret_cast<LinkSymbol*>(node); }


struct LinkState {
  LinkOptions options;
  uint32_t appFlags = APPFLAG_COMMON_STACK;
  std::string currentFile, currentDisplay;
  bool errorFlag = false;
  std::string appFile, mapFile;
  OutputPlace appPlace;  // where the application file is written until it is whole
  int32_t output = 0;  // resource-file handle of the application file
  FILE* work = nullptr;
  std::vector<char> workBuffer;  // the work stream's buffer (lives as long as the stream)
  std::vector<uint8_t> inputBuffer;  // the input being read (kept between inputs, only grown)
  uint64_t workEnd = 0;
  uint64_t workReadPosition = 0;  // where the last read ended (UINT64_MAX: unknown)
  bool workAtEnd = true;          // the stream stands at the end (the last use was a write)

  LinkSymbolTable table;
  std::deque<LinkSymbol> symbols;
  ListHead defined{nullptr, nullptr};
  ListHead unresolved{nullptr, nullptr};
  std::deque<LinkInput> inputs;

  int32_t codeBase = 8, dataBase = 8, bssBase = 0;
  int32_t resourceId = LINK_RESOURCE_MAIN;
  std::string resourceIdNamer;  // display name, empty when no object named one
  uint8_t stampMajor = 0, stampMinor = 0;
  uint16_t stampSub = 0;
  bool stampSet = false;
  std::string stampNamer;
  int32_t revision = -1;
  int32_t entry = 0;
  bool entrySet = false;
  bool format51 = false;
  std::vector<CommandTableEntry> commands;

  // Layout after the first pass.
  int32_t codeSize = 0, dataSize = 0, bssSize = 0;

  // The application resource being written (second pass and finish).
  FILE* stream = nullptr;
  int64_t resourceStart = 0;
  std::vector<uint8_t> codeImage, dataImage;  // of the whole application
  std::vector<int32_t> dataToData, codeToData, dataToCode, codeToCode;
  std::vector<int32_t> initializers[3];
  uint32_t moduleTableOffset = 0, moduleTableSize = 0;
  uint32_t nativeSites[2] = {0, 0}, nativeNames[2] = {0, 0}, nativeRecords[2] = {0, 0};
};

// The one state of the run (made at the first use, released with the
// process).
extern LinkState* linkStateInstance;
inline LinkState& linkState() {
  if (!linkStateInstance) linkStateInstance = new LinkState;
  return *linkStateInstance;
}

// Messages (standard error, standard output flushed first).
void linkError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void linkWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "<text><display name>[ (<file name>)]\n".
void linkPreviouslyDefined(const char* text, const LinkInput* input);
// "display (file)" with the parenthesis only when the two differ.
std::string linkInputLabel(const std::string& display, const std::string& file);
// Progress line at the given verbosity or above.
void linkProgress(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void linkSetCurrent(const std::string& file, const std::string& display);

// Options: 0, or LINK_EXIT_ERROR after the usage was printed.
int linkParseOptions(LinkState& s, int argc, char** argv);
void linkUsage();
void linkAddStandardLibraries(LinkState& s);
void linkBuildOutputNames(LinkState& s);
// Fatal when the application file (or the map) is one of the inputs.
void linkCheckOutputsAreNotInputs(const LinkState& s);

// Signals: installs the handler for the fatal signals.
void linkSignal_install();
// The partial output the handler removes (null: none).
void linkSignal_setOutput(const char* path);
void linkSignal_removeOutput();
// The display name the handler's message shows (cut to 256 characters).
void linkSignal_setName(const char* name);

// Work file.
void linkCreateWorkFile(LinkState& s);
// Appends the bytes to the work file; the offset of the copy. A short
// write is the fatal error writeFailure.
uint64_t linkAppendToWork(LinkState& s, const std::vector<uint8_t>& bytes,
                          const char* writeFailure = "Error writing to the temporary file.");
// The first bytes already read from an open input followed by the rest of
// it; false when it cannot be read.
bool linkReadRest(FILE* in, const uint8_t* first, size_t firstSize, std::vector<uint8_t>* bytes);
// The bytes of an input's copy (into a buffer kept by the caller).
void linkReadWork(LinkState& s, const LinkInput& input, std::vector<uint8_t>* bytes);
std::vector<uint8_t> linkReadWork(LinkState& s, const LinkInput& input);

// First pass.
void linkFirstPass(LinkState& s);
// Reads one object (its copy's bytes) into the symbol table and the bases.
void linkReadObjectHeader(LinkState& s, LinkInput& input, const std::vector<uint8_t>& bytes);
void linkSearchLibrary(LinkState& s, FILE* archive, const std::string& archiveName);

// The verbosity-3 lines of one symbol record.
void linkPrintRecordLines(const ObjSymbolRecord& record, const char* name);
inline void linkPrintRecord(const ObjSymbolRecord& record, const char* name) {
  if (linkState().options.verbosity >= 3) linkPrintRecordLines(record, name);
}

// Symbols.
bool linkKindsCompatible(uint32_t a, uint32_t b);
LinkSymbol* linkLookUp(LinkState& s, std::string_view name);
// Enters a global record; its symbol.
LinkSymbol* linkProcessRecord(LinkState& s, const ObjSymbolRecord& record, const char* name, LinkInput& input);
void linkMoveToDefined(LinkState& s, LinkSymbol* sym);

// Load map.
void linkWriteMapFile(LinkState& s);
