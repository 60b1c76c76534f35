// Positioned reads and writes on one open file, with every short read or
// failed write turned into a kit status code. Tables, memo files and index
// files all go through this class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace xbase {

class DiskFile {
 public:
  DiskFile() = default;
  ~DiskFile();
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;
  DiskFile(DiskFile&& other) noexcept;
  DiskFile& operator=(DiskFile&& other) noexcept;

  // Opens for reading and writing; when the file may not be written it is
  // opened for reading only and readOnly() says so. kErrOpen when neither
  // (or when it is no regular file). size, when given, receives its size.
  int open(const std::string& path, int64_t* size = nullptr);
  // Opens for reading only.
  int openReadOnly(const std::string& path);
  // Creates (or empties) the file for reading and writing. kErrCreate.
  int create(const std::string& path);
  void close();

  bool isOpen() const { return fd_ >= 0; }
  bool readOnly() const { return readOnly_; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // Reads up to n bytes at off; got receives the count (short at the end).
  int readSome(int64_t off, void* buf, size_t n, size_t& got) const;
  // Reads exactly n bytes at off: kErrRead when the file is shorter.
  int readExact(int64_t off, void* buf, size_t n) const;
  // Writes all n bytes at off: kErrReadOnly or kErrWrite.
  int writeAt(int64_t off, const void* buf, size_t n);
  int size(int64_t& out) const;
  int truncate(int64_t length);
  int sync();

 private:
  int fd_ = -1;
  bool readOnly_ = false;
  std::string path_;
};

}  // namespace xbase
