// An index file whose tags live in its pages (.ndx, .mdx): the file read and
// checked whole on open, then kept as an image that serves as the page cache.
// Alone on the file (exclusive use) the image is the file. In shared use the
// image is checked against the file when the index lock is taken and before
// each navigation without it: while the file's stamp (FileChangeWatch) shows
// no change, the header words and the pages read so far stay as they are;
// after a change the header is read again and each page once more when a
// path next passes it. The stamp is taken again after a change of ours,
// while the lock still holds, so that our own writes keep the cache.
// Changes write the pages they touch: at once without the index lock, at the
// end of the change while it is held (each page once, in the order of their
// last change, so that a page is written before the page that points to
// it). The header words follow at the end of the change (index unlock,
// flush, close), and the header carries a mark while a change is under way,
// so that an open after a killed process finds the index half-written
// (kErrIndex) rather than reading it as sound.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "btree_entries.h"
#include "file_change_watch.h"
#include "page_tree.h"
#include "xbase/disk_file.h"
#include "xbase/index.h"
#include "xbase/status.h"

namespace xbase {

class Table;

class PagedIndexFile : public IndexFile, public EntryOwner, public PageSource {
 public:
  PagedIndexFile(Table& table, std::string path) : table_(table), path_(std::move(path)) {}

  const std::string& path() const override { return path_; }
  int flush() override { return endChange(); }
  int lock(int attempts) override;
  int unlock() override;
  bool locked() const override { return locks_ > 0; }

  // EntryOwner: before navigating, the header as the file holds it now.
  int ensureCurrent() override;
  void markDirty() override {}

  // PageSource.
  int page(uint32_t number, uint8_t*& out) override;
  int writePage(uint32_t number) override;
  int newPage(uint32_t& number) override;
  void freePage(uint32_t number) override;
  int beginChange() override;
  uint64_t generation() const override { return generation_; }

 protected:
  // Opens the existing file (read-only when the table is), reads and checks
  // it whole, and refuses one left half-written.
  int openFile();
  // Reads the image into the kind's headers and tags, checking every tree;
  // first on open, later after the file was written whole.
  virtual int load(bool first) = 0;
  // Builds the whole file's image from the tags' entries (create, rebuild, zap).
  virtual void buildImage(std::vector<uint8_t>& image) = 0;
  // Header words: read from the file (shared use) into the kind's header
  // values, and written from them with the change mark set or clear. The
  // mark is read back by changeMarked.
  virtual int readHeader() = 0;
  virtual int writeHeader(bool marked) = 0;
  virtual bool changeMarked() const = 0;
  // Page numbers the trees may use: [firstPage, pageLimit); pagesPerNode
  // 512-byte pages make one node.
  virtual uint32_t firstPage() const = 0;
  virtual uint32_t pageLimit() const = 0;
  virtual uint32_t pagesPerNode() const = 0;
  // A page number for a new node (the kind's free pages or the end).
  virtual int takePage(uint32_t& number) = 0;
  virtual void givePage(uint32_t number) = 0;

  // Writes the whole image built from the tags and loads it again.
  int writeWhole();
  // What must hold before a change of the tags: the file writable and every
  // tag's expression computable here.
  int beforeChange(bool maintained);
  // Ends a change: the header words written, the mark cleared.
  int endChange();
  // Reads bytes of the file into the image (growing it when needed).
  int readInto(int64_t offset, size_t length);
  bool shared() const { return shared_; }
  std::vector<uint8_t>& image() { return image_; }
  const std::vector<uint8_t>& image() const { return image_; }

  Table& table_;
  std::string path_;
  DiskFile file_;

 private:
  int damaged();
  // Writes the node at page number from the image; a failure is kept.
  int writeNode(uint32_t number);
  // Writes the pages changed under the lock, in the order of their last change.
  int writeDirty();
  // In shared use: the header words as the file holds them now, and a new
  // read session for the pages, unless the file is unchanged since the last
  // look.
  int catchUp();

  std::vector<uint8_t> image_;
  std::vector<uint32_t> fresh_;  // per page: the read session it was last read in
  uint32_t session_ = 1;
  FileChangeWatch watch_;
  std::vector<uint32_t> dirty_;     // pages changed under the lock, not yet written
  std::vector<uint64_t> dirtyAt_;   // per page: when it last changed (0: not pending)
  uint64_t changes_ = 0;
  bool wrote_ = false;        // written to since the index lock was taken
  bool writeFailed_ = false;  // a write since then failed: the image may not be the file
  uint64_t generation_ = 0;
  bool shared_ = true;
  bool marked_ = false;  // the file's header carries our change mark
  int locks_ = 0;
};

}  // namespace xbase
