// The manager's traces: the 320-bit trace mask, the trace printer, the debug
// control and the listing of the open-file table.
#include <cstdarg>
#include <cstdlib>

#include "rscmgr_state.h"

bool rscMgr_tracing(int bit) {
  const RscManager& m = rscMgr_state();
  return bit >= 0 && bit < RSCMGR_TRACE_BITS && m.traceMask.test(size_t(bit));
}

void rscMgr_trace(int bit, const char* format, ...) {
  if (!rscMgr_tracing(bit)) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fputs(text, stdout);
}

void rscMgr_debug(const char* text) {
  if (!text) return;
  long n = std::strtol(text, nullptr, 10);
  if (n == 0) {
    rscMgr_dumpFileTable();
  } else if (n > 0 && n < RSCMGR_TRACE_BITS) {
    rscMgr_state().traceMask.flip(size_t(n));
  }
}

void rscMgr_dumpFileTable() {
  static const char* const states[] = {"FH_NOT_IN_USE - ", "FH_ACTIVE     - ", "FH_DORMANT    - ",
                                       "FH_LOCKED     - "};
  const RscManager& m = rscMgr_state();
  for (size_t h = 1; h < m.slots.size(); ++h) {
    const RscFileSlot& s = m.slots[h];
    std::printf("%2d - ", int(h));
    if (!s.file) {
      std::printf("FH_NOT_IN_USE\n");
      continue;
    }
    int state = s.file->state >= 0 && s.file->state <= 3 ? s.file->state : 0;
    std::printf("%s(%s) - #=%02d - (%s)%s\n", states[state], s.file->mode, s.openCount, s.file->name.c_str(),
                (s.flags & RSCSF_STUB) ? "(stub)" : "");
  }
}
