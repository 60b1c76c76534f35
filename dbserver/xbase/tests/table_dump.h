// The dump of a table through the kit, in the line format of dbf_dump.py,
// so that a table read by the kit can be compared with the Python readers.
#pragma once

#include <cstdio>
#include <string>

#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase_test {

inline std::string rstrip(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline std::string dumpValue(xbase::Table& t, const xbase::Field& f) {
  std::string raw = f.text();
  std::string blank = rstrip(raw);
  switch (f.type()) {
    case 'C': return blank;
    case 'N':
    case 'F': {
      if (blank.find_first_not_of(' ') == std::string::npos) return "?";
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.4f", std::strtod(raw.c_str(), nullptr));
      return buf;
    }
    case 'D': return blank.empty() ? "?" : raw;
    case 'L': {
      char c = raw.empty() ? ' ' : raw[0];
      if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return "T";
      if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return "F";
      return "?";
    }
    case 'M': {
      if (blank.empty() || raw == std::string(4, '\0')) return "?";
      std::string memo;
      if (t.memoText(f, memo) != xbase::kOk) return "<memo error>";
      std::string out;
      for (char c : rstrip(memo)) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
      }
      return out;
    }
    default: return "";
  }
}

// Dumps every record in record order; leaves the table at its end.
inline std::string dumpTable(xbase::Table& t) {
  char head[64];
  std::snprintf(head, sizeof head, "H %02x %d\n", t.header().version, t.recordCount());
  std::string out = head;
  t.select(nullptr);
  for (int rc = t.top(); rc == xbase::kOk && !t.eof(); rc = t.skip(1)) {
    out += t.deleted() ? "D" : "R";
    for (int i = 1; i <= t.fieldCount(); ++i) {
      const xbase::Field* f = t.field(i);
      if (std::string("CDNFLM").find(f->type()) == std::string::npos) continue;
      out += "\t" + dumpValue(t, *f);
    }
    out += "\n";
  }
  return out;
}

}  // namespace xbase_test
