// Runs the sarnel program in a scratch folder of its own and collects its
// exit code, standard output and standard error; small file helpers.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "zfix_builder.h"

struct SarnelResult {
  int exitCode;
  std::string out;
  std::string err;
};

class SarnelFolder {
 public:
  explicit SarnelFolder(const std::string& name);
  ~SarnelFolder();
  // Runs sarnel with the words (quoted for the shell) in the folder; a
  // prefix (such as a change of user) goes in front of the program.
  SarnelResult run(const std::vector<std::string>& words, const std::string& prefix = "") const;
  std::filesystem::path path(const std::string& name) const { return dir_ / name; }
  void write(const std::string& name, const Bytes& bytes) const;
  Bytes read(const std::string& name) const;
  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
  // Names in the folder other than those the test made (left-over work files).
  std::vector<std::string> strayFiles(const std::vector<std::string>& expected) const;

 private:
  std::filesystem::path dir_;
};

// The banner line every run prints first.
inline const std::string kBanner = "Tavromesquin Development Language Librarian 05.07.01\n";
inline const std::string kUsage =
    "\nUsage:      sarnel command[modifiers] library-name [file] ...\n\n"
    "command     a - add, d - delete, t - table of contents\n"
    "            x - extract\n"
    "modifiers   v or c\n";
