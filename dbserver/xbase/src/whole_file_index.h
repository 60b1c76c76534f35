// An index file kept whole in memory (.ndx, .mdx): the file read whole on
// open and re-read whenever another open has changed it (told by size,
// modification time and inode), the index lock, and the file written back
// whole after changes (at unlock, flush and close). A kind supplies how
// its image is read into tags and built from them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "btree_entries.h"
#include "xbase/disk_file.h"
#include "xbase/index.h"
#include "xbase/status.h"

namespace xbase {

class Table;

// What tells whether the file changed under us.
struct FileStamp {
  int64_t size = -1, sec = 0, nsec = 0;
  uint64_t inode = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(int fd);

class WholeFileIndex : public IndexFile, public EntryOwner {
 public:
  WholeFileIndex(Table& table, std::string path) : table_(table), path_(std::move(path)) {}

  const std::string& path() const override { return path_; }
  int flush() override { return dirty_ ? write() : kOk; }
  int lock(int attempts) override;
  int unlock() override;
  bool locked() const override { return locks_ > 0; }

  // EntryOwner.
  int ensureCurrent() override;
  void markDirty() override { dirty_ = true; }

 protected:
  // Opens the existing file (read-only when the table is) and loads it.
  int openFile();
  // Reads the file from its current contents; first on open, later when
  // another open changed it.
  virtual int load(bool first) = 0;
  // Builds the file's image from the tags.
  virtual void buildImage(std::vector<uint8_t>& image) = 0;

  // Reads the whole file into image and notes its stamp.
  int readWhole(std::vector<uint8_t>& image);
  // Builds the image and writes it as the whole file.
  int write();
  // What must hold before a change of the tags: the file writable, every
  // tag's expression computable here, and the entries current.
  int beforeChange(bool maintained);

  Table& table_;
  std::string path_;
  DiskFile file_;

 private:
  FileStamp stamp_;
  bool dirty_ = false;
  int locks_ = 0;
};

}  // namespace xbase
