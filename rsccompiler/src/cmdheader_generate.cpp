// The generator of the header file: the command-table types, the resource
// file opened through the manager, the first table of each type walked in the
// order of the file's type table, and the header written when all went well.
#include <algorithm>
#include <cstdio>

#include "cmdheader.h"
#include "rsccompiler/options.h"
#include "rsccompiler/output_file.h"
#include "toollib/args.h"

namespace {

// Messages of the generator go to standard error without a line end: the
// driver's " aborted." follows them on standard output.
int fail(const std::string& text) {
  toolOut_printError("%s - ", text.c_str());
  return -1;
}

// The ids of the file's types in the order of its type table, or an error.
int fileTypes(rfHandle handle, std::vector<uint32_t>* types) {
  uint32_t count = 0;
  if (int rc = rscMgr_queryFile(&count, sizeof count, handle, RSCQF_TYPE_COUNT, nullptr)) return rc;
  types->assign(count, 0);
  if (count == 0) return 0;
  return rscMgr_queryFile(types->data(), count * sizeof(uint32_t), handle, RSCQF_TYPES, nullptr);
}

int walkAll(rfHandle handle, const std::vector<CmdTableType>& tableTypes, bool emitReq, std::string* text) {
  std::vector<uint32_t> types;
  bool found = false;
  if (int rc = fileTypes(handle, &types)) {
    fail("cannot read the type table of resource file");
    return rc;
  }
  for (uint32_t type : types) {
    const auto known = std::find_if(tableTypes.begin(), tableTypes.end(),
                                    [type](const CmdTableType& t) { return t.type == type; });
    if (known == tableTypes.end()) continue;
    found = true;
    int32_t first = 0;
    if (int rc = rscMgr_queryType(&first, sizeof first, handle, type, RSCQT_NTH_ID, 0)) {
      fail("cannot read the directory of resource file");
      return rc;
    }
    CmdHdrWalk walk;
    walk.handle = handle;
    walk.type = type;
    walk.emitReq = emitReq;
    walk.bitFieldFlags = known->bitFieldFlags;
    if (cmdHdr_walkTable(walk, first, 0, "CMD") != 0) return fail(walk.message);
    *text += walk.text;
  }
  // A header without any table is not what -h asked for.
  if (!found) return fail("command table not found in resource file");
  return 0;
}

// The header replaces an earlier one only once it is written whole.
int writeHeader(const char* headerName, const std::string& text) {
  switch (rscOut_replaceFile(headerName, text)) {
    case 0: return 0;
    case RSCOUT_CANNOT_CREATE: return fail("cannot create header file");
    default: return fail("cannot write header file");
  }
}

}  // namespace

int cmdHdr_generateForTypes(const char* rscName, const char* headerName, const std::vector<CmdTableType>& types,
                            bool emitReq) {
  if (types.empty()) return fail("command table not found in resource file");
  // Read only: reading the tables back never rewrites the compiled file.
  rfHandle handle = 0;
  if (rscMgr_openFile(&handle, rscName, 0) != 0) return fail("cannot open resource file");
  std::string text;
  const int rc = walkAll(handle, types, emitReq, &text);
  rscMgr_closeFile(handle);
  if (rc != 0) return rc;
  return writeHeader(headerName, text);
}

int cmdHdr_generate(const char* rscName, const char* headerName) {
  const std::string refusal = cmdHdr_checkTarget(headerName, rscName, rscComp_options.headerName.empty());
  if (!refusal.empty()) return fail(refusal);
  return cmdHdr_generateForTypes(rscName, headerName, cmdHdr_findTableTypes(), rscComp_options.emitReqMacros);
}

int cmdHdr_generateForOutput(const char* headerName) {
  return cmdHdr_generate(rscOut_outputName().c_str(), headerName);
}
