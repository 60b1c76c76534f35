// The scratch folder and the runner of the sarnel program for the tests.
#include "sarnel_run.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {
std::string quote(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

SarnelFolder::SarnelFolder(const std::string& name) {
  dir_ = fs::path(CADKIT_BINARY_DIR) / "sarnel_tests" / name;
  fs::remove_all(dir_);
  fs::create_directories(dir_);
}

SarnelFolder::~SarnelFolder() {
  std::error_code ec;
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(dir_, ec);
}

SarnelResult SarnelFolder::run(const std::vector<std::string>& words, const std::string& prefix) const {
  std::string command = "cd " + quote(dir_.string()) + " && " + prefix + " " +
                        quote(std::string(CADKIT_BINARY_DIR) + "/bin/sarnel");
  for (const std::string& w : words) command += " " + quote(w);
  fs::path out = dir_.parent_path() / (dir_.filename().string() + ".stdout");
  fs::path err = dir_.parent_path() / (dir_.filename().string() + ".stderr");
  command += " >" + quote(out.string()) + " 2>" + quote(err.string());
  int status = std::system(command.c_str());
  SarnelResult r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
  fs::remove(out);
  fs::remove(err);
  return r;
}

void SarnelFolder::write(const std::string& name, const Bytes& bytes) const {
  fs::create_directories(path(name).parent_path());
  std::ofstream o(path(name), std::ios::binary | std::ios::trunc);
  o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes SarnelFolder::read(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> SarnelFolder::strayFiles(const std::vector<std::string>& expected) const {
  std::vector<std::string> stray;
  for (const auto& e : fs::recursive_directory_iterator(dir_)) {
    if (!e.is_regular_file()) continue;
    std::string rel = fs::relative(e.path(), dir_).string();
    if (std::find(expected.begin(), expected.end(), rel) == expected.end()) stray.push_back(rel);
  }
  return stray;
}
