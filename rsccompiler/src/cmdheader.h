// The header file of command numbers (-h, -ho): the command tables of the
// compiled resource file read back through the resource-file manager and
// written as #define lines, one per command word path.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "toollib/rscfile.h"

// Type id of the extended command tables.
constexpr uint32_t CMDHDR_EXTENDED_TYPE = rscMgr_fourChar("CmdX");
// Deepest nesting of sub-tables.
constexpr int32_t CMDHDR_MAX_LEVEL = 5;

// One entry of a command table, decoded.
struct CmdEntry {
  uint32_t number;    // command number of its level
  int32_t subTable;   // id of the sub-table, 0 for none
  uint32_t cmdClass;  // command class, 0 for the inherited one
  bool req;           // REQ: sub-commands are required
  std::string name;   // the name as stored (up to its terminating zero)
};

// A command table as loaded (native words) and the bytes as stored in the
// file, from which the flag words are taken (the same bytes where the flag
// words load unchanged); both hold at least size bytes.
struct CmdTableBytes {
  const uint8_t* loaded;
  const uint8_t* written;
  size_t size;
};

// Decodes the entries of a table; "" when they all lie inside the bytes,
// else a description of the first entry that does not.
std::string cmdHdr_decodeEntries(const CmdTableBytes& table, bool extended, std::vector<CmdEntry>* entries);

// The text printed for a command class: its name for 1 to 27, else "class %d".
std::string cmdHdr_classText(uint32_t cmdClass);

// The macro name of an entry: the prefix, "_" and the entry's name upper-cased.
std::string cmdHdr_macroName(const std::string& prefix, const std::string& entryName);
// One line of the header: "#define %-39s 0x%08x  /* %s */ \n" (the name
// written whole, however long).
std::string cmdHdr_defineLine(const std::string& name, uint32_t value, const std::string& classText);

// The walk over one table and its sub-tables. The text of the header is
// gathered in text; message holds the reason of a failure.
struct CmdHdrWalk {
  rfHandle handle = 0;
  uint32_t type = 0;
  bool emitReq = true;     // false with -c and #pragma suppressREQCmds
  bool bitFieldFlags = true;  // the flag word is a bit-field unit
  int32_t level = 0;       // current nesting level, 0 outside a walk
  uint32_t value = 0;      // the command value being built
  std::string text;
  std::string message;
};
// Writes the lines of table id and its sub-tables; 0, or -1 with walk.message.
int cmdHdr_walkTable(CmdHdrWalk& walk, int32_t id, uint32_t inheritedClass, const std::string& prefix);

// A command-table type and whether its struct declares the flag word as bit
// fields (written least significant byte first under every byte order) or as
// one long (written in the long byte order).
struct CmdTableType {
  uint32_t type;
  bool bitFieldFlags = true;
};
// The command-table types of the compilation: the type ids of the resource
// classes of typedefs that are arrays of structs tagged __cmdentry__ or
// __extcommandentry__.
std::vector<CmdTableType> cmdHdr_findTableTypes();

// An empty text when the header may be written to headerName, else why not:
// it is the input file or the resource file, or, for the name derived from
// the input, one of the files the compilation included.
std::string cmdHdr_checkTarget(const std::string& headerName, const std::string& rscName, bool derivedName);

// Writes the header of the command tables of the given types found in the
// resource file; 0 when it was written, else non-zero after a message on
// standard error. Nothing is written unless every table was read whole.
int cmdHdr_generateForTypes(const char* rscName, const char* headerName, const std::vector<CmdTableType>& types,
                            bool emitReq);

// The generator the driver calls after a successful compilation.
int cmdHdr_generate(const char* rscName, const char* headerName);
// The same for the output file of the compilation (the driver's seam).
int cmdHdr_generateForOutput(const char* headerName);
