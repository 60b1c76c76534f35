// Creating a table: checking the field list, writing the header (with the
// version for its memo kind), the empty memo file and the index files.
#include <algorithm>
#include <cctype>
#include <ctime>
#include <set>

#include "xbase/path_resolve.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

namespace {

int checkField(FieldSpec& f, std::string& why) {
  if (f.name.empty() || f.name.size() > 10) return why = "field name of 1 to 10 characters", kErrFieldList;
  if (std::isdigit(static_cast<unsigned char>(f.name[0]))) return why = "field name starts with a digit", kErrFieldList;
  for (char& c : f.name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return why = "bad character in field name", kErrFieldList;
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(f.type)));
  switch (f.type) {
    case 'C':
      if (f.length < 1 || f.length > 254) return why = "character field of 1 to 254", kErrFieldList;
      f.decimals = 0;
      break;
    case 'D': f.length = 8; f.decimals = 0; break;
    case 'L': f.length = 1; f.decimals = 0; break;
    case 'M': f.length = 10; f.decimals = 0; break;
    case 'N':
    case 'F':
      if (f.length < 1 || f.length > 20) return why = "numeric field of 1 to 20", kErrFieldList;
      if (f.decimals < 0 || f.decimals > 15 || (f.decimals > 0 && f.decimals > f.length - 2))
        return why = "bad decimals", kErrFieldList;
      break;
    default:
      return why = std::string("unknown field type ") + f.type, kErrFieldList;
  }
  return kOk;
}

uint8_t versionFor(bool memo, TableFlavor flavor) {
  if (!memo) return 0x03;
  switch (flavor) {
    case TableFlavor::DBase3: return 0x83;
    case TableFlavor::DBase4: return 0x8B;
    case TableFlavor::FoxPro: return 0xF5;
  }
  return 0x83;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

int Table::create(Kit& kit, const std::string& path, const std::vector<FieldSpec>& given,
                  const std::vector<TagSpec>& tags, std::unique_ptr<Table>& out) {
  out.reset();
  std::vector<FieldSpec> fields = given;
  if (fields.empty() || fields.size() > 255) return kit.fail(kErrFieldList, "a table needs 1 to 255 fields");
  std::set<std::string> names;
  size_t recordLength = 1;
  bool memo = false;
  for (auto& f : fields) {
    std::string why;
    if (checkField(f, why) != kOk) return kit.fail(kErrFieldList, why + ": " + f.name);
    if (!names.insert(f.name).second) return kit.fail(kErrFieldList, "field named twice: " + f.name);
    recordLength += static_cast<size_t>(f.length);
    memo = memo || f.type == 'M';
  }
  if (recordLength > 65535) return kit.fail(kErrFieldList, "record longer than 65535 bytes");
  IndexDriver* driver = kit.indexDriver();
  if (!tags.empty() && !driver) return kit.fail(kErrIndex, "no index kind for the tags");

  DbfHeader h;
  h.version = versionFor(memo, kit.tableFlavor());
  stampToday(h);
  h.tableFlags = (!tags.empty() && driver->production()) ? 0x01 : 0x00;
  for (const auto& f : fields) {
    FieldDesc d;
    d.name = f.name;
    d.type = f.type;
    d.length = f.length;
    d.decimals = f.decimals;
    h.fields.push_back(d);
  }
  std::vector<uint8_t> bytes = encodeDbfHeader(h);
  bytes.push_back(0x1A);
  {
    DiskFile file;
    if (file.create(path) != kOk) return kit.fail(kErrCreate, "cannot create " + path);
    if (file.writeAt(0, bytes.data(), bytes.size()) != kOk) return kit.fail(kErrWrite, "cannot write " + path);
  }
  if (memo) {
    bool fox = h.version == 0xF5;
    MemoFile m;
    std::string memoPath = withExtension(path, fox ? "fpt" : "dbt");
    MemoKind kind = fox ? MemoKind::FoxPro : h.version == 0x8B ? MemoKind::DBase4 : MemoKind::DBase3;
    if (m.create(memoPath, kind, baseName(path)) != kOk)
      return kit.fail(kErrCreate, "cannot create " + memoPath);
  }
  std::unique_ptr<Table> t;
  int rc = open(kit, path, t);
  if (rc != kOk) return rc;
  if (!tags.empty()) {
    if (driver->production()) {
      rc = t->createIndex(withExtension(path, driver->extension()), tags);
    } else {
      size_t slash = path.find_last_of('/');
      std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
      for (const auto& tag : tags) {
        rc = t->createIndex(dir + lower(tag.name) + "." + driver->extension(), {tag});
        if (rc != kOk) break;
      }
    }
    if (rc != kOk) return rc;
  }
  out = std::move(t);
  return kOk;
}

}  // namespace xbase
