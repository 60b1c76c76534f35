// rscprobe: scripts whole-file cases of the resource-file manager for the
// tests.
//   rscprobe [--open F]... FILE [create PLATFORM [--title T] [--version N]]
//            CMD ARGS [-- CMD ARGS]...
// Commands: add TYPE ID HEX [--alias A], delete TYPE ID, rename TYPE ID
// ALIAS, write TYPE ID HEX, load TYPE ID, load TYPE --alias A, list.
// The first failure prints "error <code>" and exits 2.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toollib/rscfile.h"

namespace {

using Args = std::vector<std::string>;

bool parseType(const std::string& s, uint32_t* type) {
  if (s.size() != 4) return false;
  *type = (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
          uint32_t(uint8_t(s[3]));
  return true;
}

bool parseNumber(const std::string& s, int64_t low, int64_t high, int64_t* value) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = s.rfind("0x", 0) == 0 ? std::strtoll(s.c_str() + 2, &end, 16) : std::strtoll(s.c_str(), &end, 10);
  if (errno || *end || end == s.c_str() || v < low || v > high) return false;
  *value = v;
  return true;
}

bool parseId(const std::string& s, int32_t* id) {
  int64_t v = 0;
  if (s.rfind("0x", 0) == 0 || !parseNumber(s, INT32_MIN, INT32_MAX, &v)) return false;
  *id = int32_t(v);
  return true;
}

bool parseHex(const std::string& s, std::vector<uint8_t>* out) {
  if (s.size() % 2) return false;
  out->clear();
  for (size_t i = 0; i < s.size(); i += 2) {
    int64_t v = 0;
    if (!std::isxdigit(uint8_t(s[i])) || !std::isxdigit(uint8_t(s[i + 1])) ||
        !parseNumber("0x" + s.substr(i, 2), 0, 255, &v))
      return false;
    out->push_back(uint8_t(v));
  }
  return true;
}

std::string typeText(uint32_t t) {
  return {char(t >> 24), char(t >> 16), char(t >> 8), char(t)};
}

int printList(const RscResourceInfo& info, void*) {
  std::printf("%s %d %u %u%s%s\n", typeText(info.type).c_str(), info.id, info.size, info.offset, info.alias ? " " : "",
              info.alias ? info.alias : "");
  return 0;
}

int load(rfHandle h, const Args& a) {
  uint32_t type = 0;
  int32_t id = 0;
  void* data = nullptr;
  if (a.size() == 3 && parseType(a[1], &type) && parseId(a[2], &id)) {
    data = rscMgr_load(h, type, id);
  } else if (a.size() == 4 && parseType(a[1], &type) && a[2] == "--alias") {
    if (int rc = rscMgr_getIdByAlias(&id, h, type, a[3].c_str())) return rc;
    data = rscMgr_loadByAlias(h, type, id, a[3].c_str());
  } else {
    return RMERR_BADARG;
  }
  if (!data) return zelErrno;
  int32_t size = 0, stored = 0;
  rscMgr_queryResource(&size, data, RSCQ_SIZE);
  rscMgr_queryResource(&stored, data, RSCQ_STORED);
  std::printf("id=%d size=%d stored=%d\n", id, size, stored);
  for (int32_t i = 0; i < size; ++i) std::printf("%02x", static_cast<const uint8_t*>(data)[i]);
  std::printf("\n");
  return rscMgr_free(data);
}

int write(rfHandle h, uint32_t type, int32_t id, const std::vector<uint8_t>& bytes) {
  void* data = rscMgr_load(h, type, id);
  if (!data) return zelErrno;
  void* sized = rscMgr_resize(data, int32_t(bytes.size()));
  if (!sized) {
    int rc = zelErrno;
    rscMgr_free(data);
    return rc;
  }
  std::memcpy(sized, bytes.data(), bytes.size());
  int rc = rscMgr_write(sized);
  rscMgr_free(sized);
  return rc;
}

int run(rfHandle h, const Args& a) {
  uint32_t type = 0;
  int32_t id = 0;
  std::vector<uint8_t> bytes;
  const std::string& cmd = a[0];
  if (cmd == "list" && a.size() == 1) return rscMgr_forEachResource(h, 0, printList, nullptr);
  if (cmd == "load") return load(h, a);
  if (a.size() < 3 || !parseType(a[1], &type) || !parseId(a[2], &id)) return RMERR_BADARG;
  if (cmd == "add" && (a.size() == 4 || (a.size() == 6 && a[4] == "--alias")) && parseHex(a[3], &bytes))
    return rscMgr_add(h, type, id, bytes.data(), int32_t(bytes.size()), a.size() == 6 ? a[5].c_str() : nullptr);
  if (cmd == "delete" && a.size() == 3) return rscMgr_delete(h, type, id, nullptr);
  if (cmd == "rename" && a.size() == 4) return rscMgr_renameAlias(h, type, id, a[3].c_str());
  if (cmd == "write" && a.size() == 4 && parseHex(a[3], &bytes)) return write(h, type, id, bytes);
  return RMERR_BADARG;
}

int platformOf(const std::string& s, int32_t* id) {
  int64_t v = 0;
  if (parseNumber(s, INT32_MIN, INT32_MAX, &v)) {
    *id = int32_t(v);
    return 0;
  }
  for (const PlatformEntry* e = dataConv_platformTable; e->name; ++e)
    if (s == e->name) {
      *id = e->descriptor->platformId;
      return 0;
    }
  return RMERR_BADPLATFORM;
}

int create(const std::string& file, const Args& a) {
  int32_t platform = 0;
  const char* title = nullptr;
  int64_t version = 0;
  if (a.size() < 2 || a.size() % 2) return RMERR_BADARG;
  if (int rc = platformOf(a[1], &platform)) return rc;
  for (size_t i = 2; i + 1 < a.size(); i += 2) {
    if (a[i] == "--title")
      title = a[i + 1].c_str();
    else if (a[i] != "--version" || !parseNumber(a[i + 1], INT32_MIN, UINT32_MAX, &version))
      return RMERR_BADARG;
  }
  return rscMgr_createFileForPlatform(file.c_str(), title, int32_t(uint32_t(version)), platform);
}

int fail(int code) {
  std::printf("error %d\n", code);
  rscMgr_closeAll();
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Args args(argv + 1, argv + argc);
  std::vector<std::string> opens;
  size_t i = 0;
  while (i + 1 < args.size() && args[i] == "--open") {
    opens.push_back(args[i + 1]);
    i += 2;
  }
  if (i >= args.size()) return fail(RMERR_BADARG);
  std::string file = args[i++];
  std::vector<Args> commands(1);
  for (; i < args.size(); ++i) {
    if (args[i] == "--")
      commands.emplace_back();
    else
      commands.back().push_back(args[i]);
  }
  size_t first = 0;
  if (!commands[0].empty() && commands[0][0] == "create") {
    if (int rc = create(file, commands[0])) return fail(rc);
    first = 1;
  }
  for (const std::string& o : opens) {
    rfHandle h = 0;
    if (int rc = rscMgr_openFile(&h, o.c_str(), 0)) return fail(rc);
  }
  rfHandle h = 0;
  if (int rc = rscMgr_openFile(&h, file.c_str(), RSCOPEN_WRITE)) return fail(rc);
  for (size_t c = first; c < commands.size(); ++c) {
    if (commands[c].empty()) {
      if (commands.size() == 1) break;
      return fail(RMERR_BADARG);
    }
    if (int rc = run(h, commands[c])) return fail(rc);
  }
  rscMgr_closeAll();
  return 0;
}
