// The linker's main sequence: options, first pass, layout, output creation,
// second pass, unresolved report, export specification, finish, load map.
#include <cstdio>

#include "app_output.h"
#include "link_state.h"
#include "linker/linker.h"
#include "toollib/args.h"
#include "toollib/fileutil.h"
#include "toollib/rscfile.h"

LinkState* linkStateInstance = nullptr;

namespace {

void linkReportUnresolved(LinkState& s) {
  for (ListNode* n = s.unresolved.head; n; n = n->next) {
    const LinkSymbol* sym = linkSymbol_of(n);
    std::string where = sym->input ? linkInputLabel(sym->input->displayName, sym->input->fileName) : "";
    std::fflush(stdout);
    std::fprintf(stderr, "####Unresolved symbol %s in %s.\n", sym->name->c_str(), where.c_str());
    s.errorFlag = true;
  }
}

void runLink(LinkState& s) {
  linkAddStandardLibraries(s);
  linkSignal_install();
  linkCreateWorkFile(s);
  linkBuildOutputNames(s);
  linkCheckOutputsAreNotInputs(s);
  linkFirstPass(s);
  s.codeSize = s.codeBase;
  s.dataSize = s.dataBase;
  s.bssSize = s.bssBase;
  if (!s.errorFlag) {
    linkCreateOutput(s);
    linkSecondPass(s);
    if (!s.errorFlag) linkReportUnresolved(s);
  }
  if (!s.errorFlag && !s.options.exportSpec.empty()) {
    linkSetCurrent(s.options.exportSpec, s.options.exportSpec);
    linkReadExportSpec(s, s.options.exportSpec);
  }
  if (!s.errorFlag) linkFinishApplication(s);
  if (s.errorFlag) {
    if (s.output) {
      int32_t handle = s.output;
      s.output = 0;
      rscMgr_closeFile(handle);
    }
    std::fflush(stdout);
    std::fputs("Unrecoverable errors detected.  Output file not created.\n", stderr);
    // Only the work file goes: an older file of the name stays as it was.
    linkSignal_removeOutput();
  }
  if (s.options.mapBits) linkWriteMapFile(s);
}

}  // namespace

int linkMain(int argc, char** argv) {
  LinkState& s = linkState();
  fileUtil_setErrorHook(linkFatalError);
  s.appFlags |= APPFLAG_COMMON_STACK;
  toolArgs_printBanner(LINK_TITLE, LINK_VERSION);
  s.options.stackSize = LINK_DEFAULT_STACK;
  linkSetCurrent("", "");
  int count = 0;
  ArgVector args = toolArgs_build(nullptr, argc, argv, &count);
  int rc = linkParseOptions(s, count, args);
  if (rc == 0) {
    linkProgress(1, "%s\n", LINK_VERSION);
    runLink(s);
  }
  toolArgs_free(toolArgs_bufferList(args, count));
  std::fflush(stdout);
  if (s.work) std::fclose(s.work);
  s.work = nullptr;
  if (rc != 0) return LINK_EXIT_ERROR;
  return s.errorFlag ? LINK_EXIT_ERROR : LINK_EXIT_OK;
}
