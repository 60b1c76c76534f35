// The kit instance: settings shared by every table opened through it and the
// last error (number and text). One instance per user of the kit; nothing of
// it is global.
#pragma once

#include <cstddef>
#include <string>

namespace xbase {

class IndexDriver;

// What a table created with memo fields is written as: dBase III (0x83, .dbt),
// dBase IV (0x8B, .dbt with block headers) or FoxPro 2 (0xF5, .fpt).
// Tables without memo fields are always 0x03.
enum class TableFlavor { DBase3, DBase4, FoxPro };

class Kit {
 public:
  Kit() = default;

  const std::string& datePicture() const { return datePicture_; }
  void setDatePicture(std::string picture) { datePicture_ = std::move(picture); }

  // Exclusive access: opens take a whole-file lock and fail while another
  // open holds the table.
  bool exclusive() const { return exclusive_; }
  void setExclusive(bool on) { exclusive_ = on; }

  // Buffer memory size: accepted and kept; reads go through the page cache.
  size_t memorySize() const { return memorySize_; }
  void setMemorySize(size_t bytes) { memorySize_ = bytes; }
  // Starts the memory optimisation for the open tables: nothing to do here.
  void optimize() {}

  // Open production indexes automatically when a table is opened.
  bool autoOpenIndexes() const { return autoOpen_; }
  void setAutoOpenIndexes(bool on) { autoOpen_ = on; }

  // Number of tries of every lock (at least 1).
  int lockAttempts() const { return lockAttempts_; }
  void setLockAttempts(int n) { lockAttempts_ = n < 1 ? 1 : n; }

  // The index kind of this kit (not owned); nullptr = tables without indexes.
  IndexDriver* indexDriver() const { return indexDriver_; }
  void setIndexDriver(IndexDriver* driver) { indexDriver_ = driver; }

  TableFlavor tableFlavor() const { return flavor_; }
  void setTableFlavor(TableFlavor f) { flavor_ = f; }

  // Last error.
  int errorCode() const { return errorCode_; }
  const std::string& errorText() const { return errorText_; }
  void clearError() {
    errorCode_ = 0;
    errorText_.clear();
  }
  // Records an error and answers its code, for "return kit.fail(...)".
  int fail(int code, std::string text) {
    errorCode_ = code;
    errorText_ = std::move(text);
    return code;
  }

 private:
  std::string datePicture_ = "MM/DD/YY";
  bool exclusive_ = false;
  size_t memorySize_ = 0;
  bool autoOpen_ = true;
  int lockAttempts_ = 1;
  IndexDriver* indexDriver_ = nullptr;
  TableFlavor flavor_ = TableFlavor::DBase3;
  int errorCode_ = 0;
  std::string errorText_;
};

}  // namespace xbase
