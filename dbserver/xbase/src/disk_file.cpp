// Positioned file reads and writes with short reads and failed writes
// turned into kit status codes.
#include "xbase/disk_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "xbase/status.h"

namespace xbase {

DiskFile::~DiskFile() { close(); }

DiskFile::DiskFile(DiskFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), readOnly_(other.readOnly_), path_(std::move(other.path_)) {}

DiskFile& DiskFile::operator=(DiskFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    readOnly_ = other.readOnly_;
    path_ = std::move(other.path_);
  }
  return *this;
}

int DiskFile::open(const std::string& path, int64_t* size) {
  close();
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  bool ro = false;
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ro = true;
  }
  if (fd < 0) return kErrOpen;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kErrOpen;
  }
  if (size) *size = st.st_size;
  fd_ = fd;
  readOnly_ = ro;
  path_ = path;
  return kOk;
}

int DiskFile::openReadOnly(const std::string& path) {
  close();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kErrOpen;
  fd_ = fd;
  readOnly_ = true;
  path_ = path;
  return kOk;
}

int DiskFile::create(const std::string& path) {
  close();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return kErrCreate;
  fd_ = fd;
  readOnly_ = false;
  path_ = path;
  return kOk;
}

void DiskFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int DiskFile::readSome(int64_t off, void* buf, size_t n, size_t& got) const {
  got = 0;
  if (fd_ < 0 || off < 0) return kErrRead;
  auto* p = static_cast<char*>(buf);
  while (got < n) {
    ssize_t r = ::pread(fd_, p + got, n - got, off + static_cast<int64_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return kErrRead;
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return kOk;
}

int DiskFile::readExact(int64_t off, void* buf, size_t n) const {
  size_t got = 0;
  int rc = readSome(off, buf, n, got);
  if (rc != kOk) return rc;
  return got == n ? kOk : kErrRead;
}

int DiskFile::writeAt(int64_t off, const void* buf, size_t n) {
  if (fd_ < 0) return kErrWrite;
  if (readOnly_) return kErrReadOnly;
  if (off < 0) return kErrWrite;
  const auto* p = static_cast<const char*>(buf);
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pwrite(fd_, p + done, n - done, off + static_cast<int64_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return kErrWrite;
    }
    done += static_cast<size_t>(r);
  }
  return kOk;
}

int DiskFile::size(int64_t& out) const {
  struct stat st {};
  if (fd_ < 0 || fstat(fd_, &st) != 0) return kErrRead;
  out = st.st_size;
  return kOk;
}

int DiskFile::truncate(int64_t length) {
  if (readOnly_) return kErrReadOnly;
  if (fd_ < 0 || ftruncate(fd_, length) != 0) return kErrWrite;
  return kOk;
}

int DiskFile::sync() {
  if (fd_ < 0 || fdatasync(fd_) != 0) return kErrWrite;
  return kOk;
}

}  // namespace xbase
