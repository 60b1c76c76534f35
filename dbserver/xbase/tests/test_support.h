// Helpers for the kit's tests: a temporary folder per test, copies of the
// real sample files of samples/, raw file bytes, and running the Python dbf
// readers.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace xbase_test {

// A real sample file written by another xBase program (see samples/README.md).
inline std::string sharedFile(const std::string& name) {
  return std::string(CADKIT_SOURCE_DIR) + "/dbserver/xbase/tests/samples/" + name;
}

inline std::string scriptPath(const std::string& name) {
  return std::string(CADKIT_SOURCE_DIR) + "/dbserver/xbase/tests/" + name;
}

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "xbase_test_XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    char* made = mkdtemp(buf.data());
    path_ = made ? made : "";
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Copies a real sample file here (writable) and answers its path.
  std::string copyShared(const std::string& name) const {
    std::string to = file(name);
    std::filesystem::copy_file(sharedFile(name), to, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(to, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return to;
  }

 private:
  std::string path_;
};

inline std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs a command and answers its standard output; status receives the exit.
inline std::string run(const std::string& command, int& status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  status = pclose(p);
  return out;
}

// The dump of a table by one of the Python readers ("dbfread" or "dbf"),
// one line per record (see dbf_dump.py).
inline std::string pythonDump(const std::string& reader, const std::string& table, int& status) {
  return run("/usr/bin/python3 " + scriptPath("dbf_dump.py") + " " + reader + " '" + table + "' 2>&1", status);
}

}  // namespace xbase_test
