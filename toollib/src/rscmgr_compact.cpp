// Compaction at the close of a file's last handle: the live parts of the
// file are copied, in order, into a temporary file beside it with every
// offset lowered by the free space before it, and the temporary file then
// replaces the original in one rename. A program that dies half-way leaves
// the original as it was (the new file is not synced to the disk first:
// that guards against a crash of the system, not of the program, at three
// times the cost).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "rscmgr_state.h"

namespace {

struct Interval {
  uint64_t start;
  uint64_t end;
};

// Free regions sorted, clipped to the file and merged where they overlap.
std::vector<Interval> normalizedFree(const RscFileRecord* file, uint64_t fileSize) {
  std::vector<Interval> v;
  for (const RscFreeRegion& r : file->freeList) {
    uint64_t s = std::max<uint64_t>(r.offset, RSCFILE_HEADER_SIZE);
    uint64_t e = std::min<uint64_t>(uint64_t(r.offset) + r.size, fileSize);
    if (s < e) v.push_back({s, e});
  }
  std::sort(v.begin(), v.end(), [](const Interval& a, const Interval& b) { return a.start < b.start; });
  std::vector<Interval> merged;
  for (const Interval& i : v) {
    if (!merged.empty() && i.start <= merged.back().end)
      merged.back().end = std::max(merged.back().end, i.end);
    else
      merged.push_back(i);
  }
  return merged;
}

// Bytes of free space before an offset.
uint64_t freeBefore(const std::vector<Interval>& free, const std::vector<uint64_t>& prefix, uint64_t offset) {
  auto it = std::upper_bound(free.begin(), free.end(), offset,
                             [](uint64_t v, const Interval& i) { return v < i.start; });
  size_t n = size_t(it - free.begin());
  if (n == 0) return 0;
  const Interval& last = free[n - 1];
  // An offset inside a free region keeps only the part before it.
  uint64_t inside = offset < last.end ? last.end - offset : 0;
  return prefix[n] - inside;
}

bool overlapsFree(const std::vector<Interval>& free, uint64_t start, uint64_t end) {
  if (start >= end) return false;
  auto it = std::upper_bound(free.begin(), free.end(), start,
                             [](uint64_t v, const Interval& i) { return v < i.start; });
  if (it != free.begin() && std::prev(it)->end > start) return true;
  return it != free.end() && it->start < end;
}

// True when a rewritten interval shares a byte with another rewritten one
// or with a data interval (data intervals may share bytes among
// themselves).
bool overlapsEachOther(std::vector<Interval> rewritten, const std::vector<Interval>& data) {
  auto byStart = [](const Interval& a, const Interval& b) { return a.start < b.start; };
  std::sort(rewritten.begin(), rewritten.end(), byStart);
  for (size_t i = 1; i < rewritten.size(); ++i)
    if (rewritten[i].start < rewritten[i - 1].end) return true;
  for (const Interval& d : data) {
    auto it = std::upper_bound(rewritten.begin(), rewritten.end(), d, byStart);
    if (it != rewritten.begin() && std::prev(it)->end > d.start) return true;
    if (it != rewritten.end() && it->start < d.end) return true;
  }
  return false;
}

int copyRange(int from, int to, uint64_t offset, uint64_t length, uint64_t at, std::vector<uint8_t>& buffer) {
  loff_t in = loff_t(offset), out = loff_t(at);
  while (length > 0) {
    ssize_t n = copy_file_range(from, &in, to, &out, size_t(std::min<uint64_t>(length, 1u << 30)), 0);
    if (n > 0) {
      length -= uint64_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return FILEERR_READ;
    break;  // not supported here: copy through the buffer
  }
  while (length > 0) {
    size_t take = size_t(std::min<uint64_t>(length, buffer.size()));
    ssize_t r = pread(from, buffer.data(), take, in);
    if (r <= 0) return FILEERR_READ;
    for (ssize_t done = 0; done < r;) {
      ssize_t w = pwrite(to, buffer.data() + done, size_t(r - done), out + done);
      if (w <= 0) return FILEERR_WRITE;
      done += w;
    }
    in += r;
    out += r;
    length -= uint64_t(r);
  }
  return 0;
}

struct TypeDirectory {
  RscTypeMapEntry* type;
  std::vector<uint8_t> bytes;
};

}  // namespace

int rscMgr_compact(RscFileRecord* file) {
  FILE* stream = rscMgr_recordStream(file);
  if (!stream) return zelErrno;
  uint64_t fileSize = 0;
  if (int rc = rscIo_size(stream, &fileSize)) return rc;
  std::vector<Interval> free = normalizedFree(file, fileSize);
  if (free.empty()) return 0;
  std::vector<uint64_t> prefix(free.size() + 1, 0);
  for (size_t i = 0; i < free.size(); ++i) prefix[i + 1] = prefix[i] + (free[i].end - free[i].start);

  // Every live structure must lie outside the free space, and the type
  // table and directories, which are rewritten, must not share a byte with
  // anything else; a file where they do (written by another writer) is left
  // as it is.
  std::vector<Interval> rewritten, data;
  rewritten.push_back({0, RSCFILE_HEADER_SIZE});
  uint64_t tableEnd = file->tableOffset + uint64_t(file->tableCount) * RSCFILE_TYPE_ENTRY_SIZE;
  if (file->tableCount) rewritten.push_back({file->tableOffset, tableEnd});
  if (overlapsFree(free, file->tableOffset, tableEnd)) return RMERR_BADFILE;
  std::vector<TypeDirectory> dirs;
  for (auto& t : file->types) {
    if (t->flags & RSCTF_DELETED) continue;
    uint64_t bytes = uint64_t(t->entryCount) * RSCFILE_DIR_ENTRY_SIZE;
    if (t->dirOffset + bytes > fileSize || overlapsFree(free, t->dirOffset, t->dirOffset + bytes))
      return RMERR_BADFILE;
    TypeDirectory d{t.get(), std::vector<uint8_t>(bytes)};
    if (int rc = rscIo_readAt(stream, d.bytes.data(), d.bytes.size(), t->dirOffset)) return rc;
    if (bytes) rewritten.push_back({t->dirOffset, t->dirOffset + bytes});
    for (size_t i = 0; i < t->entryCount; ++i) {
      const uint8_t* e = d.bytes.data() + i * RSCFILE_DIR_ENTRY_SIZE;
      uint64_t off = rscFile_getWord(e + 8), size = rscFile_getWord(e + 12);
      if (rscFile_getWord(e) != 0 || size == 0) continue;
      if (overlapsFree(free, off, off + size)) return RMERR_BADFILE;
      data.push_back({off, off + size});
    }
    dirs.push_back(std::move(d));
  }
  if (overlapsEachOther(rewritten, data)) return RMERR_BADFILE;

  // The file that a link names is the one replaced.
  char target[PATH_MAX];
  if (!realpath(file->name.c_str(), target)) return RMERR_OPENFAILED;
  std::string tempName = std::string(target) + ".XXXXXX";
  int to = mkstemp(tempName.data());
  if (to < 0) return RMERR_OPENFAILED;
  int from = fileno(stream);
  std::vector<uint8_t> buffer(1 << 20);
  int rc = 0;
  uint64_t at = 0, pos = 0;
  for (const Interval& f : free) {
    if (f.start > pos && (rc = copyRange(from, to, pos, f.start - pos, at, buffer))) break;
    at += f.start - pos;
    pos = f.end;
  }
  if (rc == 0 && fileSize > pos) {
    rc = copyRange(from, to, pos, fileSize - pos, at, buffer);
    at += fileSize - pos;
  }
  uint64_t newLength = at;

  // Lower the directory offsets, the data offsets and the type table.
  std::vector<uint8_t> table;
  for (size_t k = 0; rc == 0 && k < dirs.size(); ++k) {
    RscTypeMapEntry* t = dirs[k].type;
    std::vector<uint8_t>& d = dirs[k].bytes;
    uint64_t newDir = t->dirOffset - freeBefore(free, prefix, t->dirOffset);
    rscMgr_trace(RSCTRACE_COMPRESS, "DBG10- compress           - rfHandle = %2d, typeId = 0x%08X\n", 0, t->typeId);
    rscMgr_trace(RSCTRACE_COMPRESS, "DBG10- compress (tbl off) - offset = %5d\n", int(newDir));
    bool changed = false;
    for (size_t i = 0; i < t->entryCount; ++i) {
      uint8_t* e = d.data() + i * RSCFILE_DIR_ENTRY_SIZE;
      uint32_t off = rscFile_getWord(e + 8);
      uint64_t adjust = freeBefore(free, prefix, off);
      if (adjust == 0) continue;
      rscMgr_trace(RSCTRACE_COMPRESS, "DBG10- compress (rsc dat) - rscId=%3d, fileOffset=%5d, adjust=%d\n",
                   int32_t(rscFile_getWord(e + 4)), int(off), int(adjust));
      rscFile_putWord(e + 8, uint32_t(off - adjust));
      changed = true;
    }
    if (changed && !d.empty() && pwrite(to, d.data(), d.size(), off_t(newDir)) != ssize_t(d.size())) rc = FILEERR_WRITE;
    uint8_t entry[RSCFILE_TYPE_ENTRY_SIZE];
    rscFile_encodeTypeEntry(entry, RscTypeEntry{0, t->typeId, t->entryCount, uint32_t(newDir)});
    table.insert(table.end(), entry, entry + RSCFILE_TYPE_ENTRY_SIZE);
  }
  if (rc == 0) {
    uint64_t tableAt = file->tableCount ? file->tableOffset - freeBefore(free, prefix, file->tableOffset) : 0;
    uint8_t words[8];
    rscFile_putWord(words, uint32_t(table.empty() ? 0 : tableAt));
    rscFile_putWord(words + 4, uint32_t(table.size() / RSCFILE_TYPE_ENTRY_SIZE));
    if ((!table.empty() && pwrite(to, table.data(), table.size(), off_t(tableAt)) != ssize_t(table.size())) ||
        pwrite(to, words, 8, RSCHDR_TYPE_TABLE) != 8 || ftruncate(to, off_t(newLength)) != 0)
      rc = FILEERR_WRITE;
  }
  struct stat st;
  if (rc == 0 && fstat(from, &st) == 0) {
    if (fchmod(to, st.st_mode & 07777) != 0) rc = FILEERR_WRITE;
    if (fchown(to, st.st_uid, st.st_gid) != 0) {
      // Keeping the owner needs privileges; the permissions are kept anyway.
    }
  }
  if (close(to) != 0 && rc == 0) rc = FILEERR_WRITE;
  if (rc == 0 && rename(tempName.c_str(), target) != 0) rc = FILEERR_WRITE;
  if (rc != 0) {
    unlink(tempName.c_str());
    return rc;
  }
  file->freeList.clear();
  return 0;
}
