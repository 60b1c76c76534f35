// The layout check: the header, the type list, every type's directory and
// every resource's data become sections; each must lie inside the file, and
// after sorting by offset neighbours must not overlap (nor, at level 2, leave
// a gap). Ends are 64-bit sums of the unsigned words, so no count or size
// can wrap a section back inside the file.
#include "layout_check.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "type_text.h"

namespace {

enum SectionKind { kHeader = 1, kTypeList = 2, kTypeDirectory = 3, kResource = 4 };

struct Section {
  uint64_t offset;
  uint64_t size;
  int kind;
  uint32_t type;
  int32_t id;

  uint64_t end() const { return offset + size; }
};

// Sections sort by (offset, size); the rest only makes the order total, so
// the same file always prints the same lines.
bool sectionBefore(const Section& a, const Section& b) {
  return std::tie(a.offset, a.size, a.kind, a.type, a.id) < std::tie(b.offset, b.size, b.kind, b.type, b.id);
}

void printSection(FILE* out, const Section& s) {
  const auto offset = static_cast<unsigned long long>(s.offset);
  const auto size = static_cast<unsigned long long>(s.size);
  switch (s.kind) {
    case kHeader: std::fprintf(out, "    Header,   offset= %4llu, size= %4llu\n", offset, size); break;
    case kTypeList: std::fprintf(out, "    TypeList, offset= %4llu, size= %4llu\n", offset, size); break;
    case kTypeDirectory:
      std::fprintf(out, "    RTable,   offset= %4llu, size= %4llu, T=(", offset, size);
      dumpPutType(out, s.type);
      std::fputs(")\n", out);
      break;
    default:
      std::fprintf(out, "    Resource, offset= %4llu, size= %4llu, T=(", offset, size);
      dumpPutType(out, s.type);
      std::fprintf(out, "), Id=%3d (0x%08X)\n", s.id, uint32_t(s.id));
      break;
  }
}

// Neighbours after the sort; sections of no bytes cannot overlap or leave a
// gap and are passed over. The number of overlaps.
int checkNeighbours(std::vector<Section>& sections, int level, FILE* out) {
  std::sort(sections.begin(), sections.end(), sectionBefore);
  int corruptions = 0;
  bool reported = false;
  const Section* previous = nullptr;
  for (const Section& s : sections) {
    if (s.size == 0) continue;
    if (previous) {
      const char* text = nullptr;
      if (s.offset < previous->end()) {
        text = "  CORRUPTION: These 2 sections of the resource file overlap:\n";
        ++corruptions;
      } else if (level >= 2 && previous->end() < s.offset) {
        text = "  WARNING: There is a gap between these 2 sections in the resource file.\n";
      }
      if (text) {
        if (!reported) std::fputs("failed.\n", out);
        reported = true;
        std::fputs(text, out);
        printSection(out, *previous);
        printSection(out, s);
      }
    }
    previous = &s;
  }
  if (!reported) std::fputs("ok.\n", out);
  return corruptions;
}

}  // namespace

int dumpCheckLayout(FILE* stream, const RawView& view, int level, FILE* out) {
  std::fputs("Will now check resource sizes and positions.\n", out);
  const RawHeader& h = view.header;
  std::vector<Section> sections;
  sections.push_back({0, kHeaderSize, kHeader, 0, 0});
  sections.push_back({h.typeTableOffset, kTypeEntrySize * h.typeCount, kTypeList, 0, 0});

  int corruptions = 0;
  for (const RawType& t : view.types) {
    Section dir{t.dirOffset, kDirEntrySize * t.count, kTypeDirectory, t.typeId, 0};
    if (dir.end() > view.fileSize) {
      std::fputs("\tCORRUPTION: Type List is corrupt for Type = (", out);
      dumpPutType(out, t.typeId);
      std::fputs(").\n", out);
      ++corruptions;
    }
    sections.push_back(dir);
  }
  if (corruptions) return corruptions;

  std::vector<RawEntry> entries;
  for (const RawType& t : view.types) {
    std::fprintf(out, "Analyzing %3u (", t.count);
    dumpPutType(out, t.typeId);
    std::fputs(") resources...", out);
    if (!rawReadDirectory(stream, t.dirOffset, t.count, &entries)) {
      std::fputs("failed.\n\tCannot load resource table for type ", out);
      dumpPutType(out, t.typeId);
      std::fputs(".", out);
      return corruptions + 1;
    }
    bool typeFailed = false;
    sections.reserve(sections.size() + entries.size());
    for (const RawEntry& e : entries) {
      Section s{e.offset, e.size, kResource, t.typeId, e.id};
      if (s.end() > view.fileSize) {
        if (!typeFailed) std::fputs("failed.\n", out);
        typeFailed = true;
        std::fprintf(out, "\tCORRUPTION: Type Table is corrupt. RSCID = %d (0x%08x).\n", e.id, uint32_t(e.id));
        ++corruptions;
      }
      sections.push_back(s);
    }
    if (!typeFailed) std::fputs("ok.\n", out);
  }

  std::fputs(level >= 2 ? "Checking for overlaps and gaps in the file..." : "Checking for overlaps in the file...",
             out);
  return corruptions + checkNeighbours(sections, level, out);
}
