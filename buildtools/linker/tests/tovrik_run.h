// Runs the tovrik program in a scratch folder of its own and collects its
// exit code, standard output and standard error; fixture helpers (objects
// and libraries from the C++ builder).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "zfix_builder.h"

struct TovrikResult {
  int exitCode;
  std::string out;
  std::string err;
};

class TovrikFolder {
 public:
  explicit TovrikFolder(const std::string& name);
  ~TovrikFolder();
  // Runs tovrik with the words in the folder; prefix goes before the program
  // (environment settings, prlimit), TOVRIK_STDLIB is unset unless given.
  TovrikResult run(const std::vector<std::string>& words, const std::string& prefix = "") const;
  // Runs any shell command in the folder.
  TovrikResult shell(const std::string& command) const;
  std::filesystem::path path(const std::string& name) const { return dir_ / name; }
  void write(const std::string& name, const Bytes& bytes) const;
  void writeText(const std::string& name, const std::string& text) const;
  Bytes read(const std::string& name) const;
  std::string readText(const std::string& name) const;
  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

 private:
  std::filesystem::path dir_;
};

std::string shellQuote(const std::string& word);

inline const std::string kBanner = "Tavromesquin Development Language Linker  05.07.01\n";

// A public function symbol and an external reference of the builder.
FixSymbol fixPublic(const std::string& name, uint32_t kind = OBJKIND_FUNCTION, int32_t offset = 0,
                    int32_t size = 0);
FixSymbol fixExternal(const std::string& name, uint32_t kind = OBJKIND_FUNCTION, std::vector<int32_t> codeSites = {});
// An object of code bytes (zeros) with the symbols.
Bytes fixObjectWith(std::vector<FixSymbol> symbols, size_t codeBytes = 16, size_t dataBytes = 0);
