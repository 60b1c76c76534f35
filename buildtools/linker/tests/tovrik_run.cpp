// The scratch folder and the runner of the tovrik program for the tests.
#include "tovrik_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

std::string shellQuote(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

TovrikFolder::TovrikFolder(const std::string& name) {
  dir_ = fs::path(CADKIT_BINARY_DIR) / "tovrik_tests" / name;
  fs::remove_all(dir_);
  fs::create_directories(dir_);
}

TovrikFolder::~TovrikFolder() {
  std::error_code ec;
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(dir_, ec);
}

TovrikResult TovrikFolder::shell(const std::string& command) const {
  fs::path out = dir_.parent_path() / (dir_.filename().string() + ".stdout");
  fs::path err = dir_.parent_path() / (dir_.filename().string() + ".stderr");
  std::string line = "cd " + shellQuote(dir_.string()) + " && { " + command + " ; } >" + shellQuote(out.string()) +
                     " 2>" + shellQuote(err.string());
  int status = std::system(line.c_str());
  TovrikResult r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
  fs::remove(out);
  fs::remove(err);
  return r;
}

TovrikResult TovrikFolder::run(const std::vector<std::string>& words, const std::string& prefix) const {
  std::string command = "unset TOVRIK_STDLIB; " + prefix + " " + shellQuote(std::string(CADKIT_BINARY_DIR) + "/bin/tovrik");
  for (const std::string& w : words) command += " " + shellQuote(w);
  return shell(command);
}

void TovrikFolder::write(const std::string& name, const Bytes& bytes) const {
  fs::create_directories(path(name).parent_path());
  std::ofstream o(path(name), std::ios::binary | std::ios::trunc);
  o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void TovrikFolder::writeText(const std::string& name, const std::string& text) const { write(name, fixBytes(text)); }

Bytes TovrikFolder::read(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TovrikFolder::readText(const std::string& name) const { return slurp(path(name)); }

FixSymbol fixPublic(const std::string& name, uint32_t kind, int32_t offset, int32_t size) {
  FixSymbol s;
  s.name = name;
  s.kind = kind;
  s.isPublic = true;
  s.offset = offset;
  s.size = size;
  return s;
}

FixSymbol fixExternal(const std::string& name, uint32_t kind, std::vector<int32_t> codeSites) {
  FixSymbol s;
  s.name = name;
  s.kind = kind;
  s.codeSites = std::move(codeSites);
  return s;
}

Bytes fixObjectWith(std::vector<FixSymbol> symbols, size_t codeBytes, size_t dataBytes) {
  FixObject o;
  o.code.assign(codeBytes, 0);
  o.data.assign(dataBytes, 0);
  o.symbols = std::move(symbols);
  return fixBuild_object(o);
}
