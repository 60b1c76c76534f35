// Writing the archive: member names, member table, the symbol directory
// built from the object members' symbol tables, and the data, into a new
// file beside the archive that then takes the archive's place, so that a
// failure at any point leaves the old archive as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib_session.h"
#include "toollib/args.h"

namespace {

constexpr size_t COPY_BLOCK = 65536;

bool readExactly(FILE* source, void* buffer, size_t count, uint64_t offset) {
  auto* p = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    ssize_t n = pread(fileno(source), p, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

bool writeAll(int fd, const void* buffer, size_t count) {
  auto* p = static_cast<const uint8_t*>(buffer);
  while (count > 0) {
    ssize_t n = write(fd, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// Copies count bytes at offset of source to the end of fd: inside the kernel
// where it can, else through a buffer. 0, 1 (read failed) or 2 (write failed).
int copyRange(FILE* source, uint64_t offset, uint64_t count, int fd) {
  loff_t from = static_cast<loff_t>(offset);
  while (count > 0) {
    ssize_t n = copy_file_range(fileno(source), &from, fd, nullptr, count, 0);
    if (n > 0) {
      count -= static_cast<uint64_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return 1;  // the source ended early
    if (errno == ENOSPC || errno == EFBIG || errno == EIO) return 2;
    break;  // not possible between these files: copy through a buffer
  }
  std::vector<uint8_t> block(count > 0 ? COPY_BLOCK : 0);
  while (count > 0) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(count, block.size()));
    if (!readExactly(source, block.data(), want, static_cast<uint64_t>(from))) return 1;
    if (!writeAll(fd, block.data(), want)) return 2;
    from += static_cast<loff_t>(want);
    count -= want;
  }
  return 0;
}

FILE* sourceOf(const LibSession* s, const LibMember* m) {
  return m->source == LibSource::WorkFile ? s->work : s->archive;
}

struct MemberSource {
  FILE* stream;
  uint64_t start;
};

bool readMemberBytes(void* context, void* buffer, size_t count, uint64_t offset) {
  auto* source = static_cast<MemberSource*>(context);
  return readExactly(source->stream, buffer, count, source->start + offset);
}

// Sets the member's kind from its data and appends its directory block when
// it is an object with a symbol table and a name space. An exit code.
int addDirectoryBlock(LibSession* s, LibMember* m, int32_t position, std::vector<uint8_t>& directory) {
  MemberSource source{sourceOf(s, m), m->sourceOffset};
  uint32_t kind = 0;
  int result = archiveDirectory_memberBlock(directory, position, m->info.dataSize, readMemberBytes, &source, &kind);
  m->info.flags = kind;
  switch (result) {
    case ARCHIVE_OK: return LIB_EXIT_OK;
    case ARCHIVE_BAD_OBJECT: toolOut_printError("Bad object file %s\n", m->name); break;
    case ARCHIVE_NAME_TOO_LONG: toolOut_printError("Symbol name too long in %s\n", m->name); break;
    default: toolOut_printError("Error reading from archive file.\n"); break;
  }
  return LIB_EXIT_ERROR;
}

// The file the new archive replaces: the target of a symbolic link.
std::string targetPath(const LibSession* s) {
  if (s->archiveExists) {
    if (char* real = realpath(s->libraryName, nullptr)) {
      std::string path(real);
      std::free(real);
      return path;
    }
  }
  return s->libraryName;
}

mode_t newFileMode(const LibSession* s) {
  struct stat st;
  if (s->archiveExists && fstat(fileno(s->archive), &st) == 0) return st.st_mode & 07777;
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

struct PendingFile {
  std::string path;
  int fd = -1;
  int fail(const char* message) {
    if (message) toolOut_printError("%s", message);
    if (fd >= 0) close(fd);
    fd = -1;
    unlink(path.c_str());
    libFatal_setPendingFile(nullptr);
    return LIB_EXIT_ERROR;
  }
};

}  // namespace

int lib_rewriteArchive(LibSession* s) {
  // Names, member table and directory of the stored members.
  std::vector<uint8_t> names, table, directory;
  uint64_t dataSize = 0;
  int32_t position = 0;
  if (s->work) std::fflush(s->work);
  for (ListNode* n = s->members.head; n; n = n->next) {
    auto* m = reinterpret_cast<LibMember*>(n);
    if (m->info.flags & ARCHMEM_NOT_STORED) continue;
    int result = addDirectoryBlock(s, m, position, directory);
    if (result != LIB_EXIT_OK) return result;
    size_t length = std::strlen(m->name) + 1;
    m->info.nameOffset = static_cast<uint32_t>(names.size());
    m->info.nameLength = static_cast<uint32_t>(length);
    names.insert(names.end(), m->name, m->name + length);
    if (dataSize + m->info.dataSize > UINT32_MAX) {
      toolOut_printError("Error writing to archive file.\n");
      return LIB_EXIT_ERROR;
    }
    m->info.dataOffset = static_cast<uint32_t>(dataSize);
    dataSize += m->info.dataSize;
    size_t at = table.size();
    table.resize(at + ARCHIVE_MEMBER_SIZE);
    archiveMember_encode(m->info, table.data() + at);
    ++position;
  }
  ArchiveHeader& h = s->header;  // bytes 36..155 stay those of the old archive
  if (!archiveHeader_layout(&h, names.size(), table.size(), directory.size())) {
    toolOut_printError("Error writing to archive file.\n");
    return LIB_EXIT_ERROR;
  }

  // The new archive, beside the old one.
  PendingFile out;
  out.path = targetPath(s) + ".sarnelXXXXXX";
  std::vector<char> pattern(out.path.begin(), out.path.end());
  pattern.push_back('\0');
  out.fd = mkstemp(pattern.data());
  if (out.fd < 0) {
    if (s->archiveExists)
      toolOut_printError("Unable to create temporary file.\n");
    else
      toolOut_printError("Unable to create archive file %s\n", s->libraryName);
    return LIB_EXIT_ERROR;
  }
  out.path = pattern.data();
  libFatal_setPendingFile(out.path.c_str());

  uint8_t headerBytes[ARCHIVE_HEADER_SIZE];
  archiveHeader_encode(h, headerBytes);
  if (!writeAll(out.fd, headerBytes, sizeof headerBytes) || !writeAll(out.fd, names.data(), names.size()) ||
      !writeAll(out.fd, table.data(), table.size()) || !writeAll(out.fd, directory.data(), directory.size()))
    return out.fail("Error writing to archive file.\n");
  for (ListNode* n = s->members.head; n; n = n->next) {
    auto* m = reinterpret_cast<LibMember*>(n);
    if (m->info.flags & ARCHMEM_NOT_STORED) continue;
    int result = copyRange(sourceOf(s, m), m->sourceOffset, m->info.dataSize, out.fd);
    if (result == 1) return out.fail("Error reading from archive file.\n");
    if (result == 2) return out.fail("Error writing to archive file.\n");
  }
  if (fchmod(out.fd, newFileMode(s)) != 0 || close(out.fd) != 0) {
    out.fd = -1;
    return out.fail("Unable to write to archive file\n");
  }
  out.fd = -1;
  if (rename(out.path.c_str(), targetPath(s).c_str()) != 0) return out.fail("Unable to write to archive file\n");
  libFatal_setPendingFile(nullptr);
  return LIB_EXIT_OK;
}
