// The first pass: message forms, the merge rules of definitions and
// references, application-wide values (entry point, resource id, version
// stamp), and the refusal of inputs that are not objects or are broken.
#include <gtest/gtest.h>

#include "tovrik_run.h"

namespace {

std::string mapLine(const std::string& map, const std::string& name) {
  size_t p = map.find("\n" + name + " ");
  if (p == std::string::npos) return "";
  return map.substr(p + 1, map.find('\n', p + 1) - p - 1);
}

TEST(TovrikResolve, CompatibleRedefinitionWarnsAndKeepsTheFirst) {
  TovrikFolder f("res_redefined");
  f.write("a.zo", fixObjectWith({fixPublic("main"), fixPublic("twice", OBJKIND_DATA, 4, 4)}, 16, 8));
  f.write("b.zo", fixObjectWith({fixPublic("twice", OBJKIND_BSS, 0, 12)}, 16, 0));
  TovrikResult r = f.run({"-m", "a.zo", "b.zo"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("###Warning b.zo: twice was redefined.\n"), std::string::npos) << r.err;
  // The first definition stays whole: kind 2 at 8 + 4, size 4.
  EXPECT_EQ(mapLine(f.readText("a.zm"), "twice"), "twice                      12           DATA   4      initialized ");
}

TEST(TovrikResolve, IncompatibleDefinitionsAndReferences) {
  struct Case {
    std::vector<FixSymbol> first, second;
    std::string lines;
  };
  const Case cases[] = {
      {{fixPublic("f")}, {fixPublic("f", OBJKIND_DATA)},
       "### b.zo: Symbol f was incompatibly redefined.\nPreviously defined in a.zo\n"},
      {{fixExternal("f", OBJKIND_FUNCTION, {0})}, {fixPublic("f", OBJKIND_DATA)},
       "### b.zo: External and public definitions for f do not match.\nPreviously defined in a.zo\n"},
      {{fixPublic("f")}, {fixExternal("f", OBJKIND_DATA)},
       "### b.zo: f: external and public definitions are incompatible.\nPreviously defined in a.zo\n"},
      {{fixExternal("f", OBJKIND_FUNCTION, {0})}, {fixExternal("f", OBJKIND_BSS)},
       "Previously defined in a.zo\n### b.zo: f has incompatible external references.\n"},
  };
  TovrikFolder f("res_incompatible");
  for (const Case& c : cases) {
    std::vector<FixSymbol> first = c.first;
    first.push_back(fixPublic("main", OBJKIND_FUNCTION, 4));
    f.write("a.zo", fixObjectWith(first));
    f.write("b.zo", fixObjectWith(c.second, 16, 8));
    TovrikResult r = f.run({"a.zo", "b.zo"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.find(c.lines), 0u) << r.err;
    EXPECT_NE(r.err.find("Unrecoverable errors detected.  Output file not created.\n"), std::string::npos);
    EXPECT_FALSE(f.exists("a.za"));
  }
}

TEST(TovrikResolve, DefinitionOfAnExternalTakesItsKindValueAndSize) {
  TovrikFolder f("res_kind");
  // An external of kind 2 defined as kind 3: the map adds the data size.
  f.write("a.zo", fixObjectWith({fixPublic("main"), fixExternal("v", OBJKIND_DATA), fixExternal("w", OBJKIND_BSS)},
                                16, 4));
  f.write("b.zo", fixObjectWith({fixPublic("v", OBJKIND_BSS, 4, 20), fixPublic("w", OBJKIND_DATA, 0, 4)}, 16, 8));
  TovrikResult r = f.run({"-m", "a.zo", "b.zo"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::string map = f.readText("a.zm");
  // Data: a 8..11 -> 16, b 16..23 -> 24 = DS. v = 0 + 4 + DS; w = 16.
  EXPECT_EQ(mapLine(map, "v"), "v                          28           DATA   20    ");
  EXPECT_EQ(mapLine(map, "w"), "w                          16           DATA   4      initialized ");
}

TEST(TovrikResolve, EntryPointsResourceIdsAndVersionStamps) {
  TovrikFolder f("res_values");
  FixObject a;
  a.code.assign(8, 0);
  a.entry = 0;
  a.resourceId = 7;
  a.stamp[0] = 1;
  a.stamp[1] = 2;
  a.stampSub = 3;
  FixObject b = a;
  b.resourceId = 9;
  b.stamp[1] = 4;
  f.write("a.zo", fixBuild_object(a));
  f.write("b.zo", fixBuild_object(b));
  TovrikResult r = f.run({"a.zo", "b.zo"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("###Warning b.zo: Resource ID previously defined in a.zo\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("###Warning b.zo: File a.zo specified version 1:2:3,\n\t new number is 1:4:3\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("### b.zo: Multiple entry points defined.\n"), std::string::npos) << r.err;
}

TEST(TovrikResolve, InputsThatAreNotObjects) {
  TovrikFolder f("res_notobject");
  f.write("main.zo", fixObjectWith({fixPublic("main")}));
  f.write("empty.zo", {});
  f.writeText("text.zo", "hello, world");
  std::filesystem::create_directories(f.path("folder.zo"));
  for (const char* name : {"empty.zo", "text.zo", "folder.zo"}) {
    TovrikResult r = f.run({"main.zo", name});
    EXPECT_EQ(r.exitCode, 1) << name;
    EXPECT_EQ(r.err, std::string("### ") + name +
                         ": Not a valid object file or library file\n"
                         "Unrecoverable errors detected.  Output file not created.\n")
        << name;
  }
  TovrikResult r = f.run({"main.zo", "nothere.zo"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "### nothere.zo: Could not open input file.\nFatal error: aborting\n");
}

// Damage applied to the bytes of a valid extended object.
struct Damage {
  const char* what;
  size_t offset;  // of a 32-bit word, or of a byte when byteOnly
  uint32_t value;
  bool byteOnly;
  const char* message;
};

TEST(TovrikResolve, BrokenObjectsAreRefused) {
  FixObject o;
  o.extended = true;
  o.code.assign(16, 0);
  o.data.assign(8, 0);
  o.debug.assign(56, 0);
  o.symbols = {fixPublic("main"), fixExternal("ref", OBJKIND_DATA)};
  o.symbols[1].dataSites = {{0, 0}};
  o.hasInitializers = true;
  o.initializers = {{{0}, {}, {4}}};
  const Bytes good = fixBuild_object(o);
  ObjFileHeader h;
  objHeader_decode(good.data(), &h);
  const Damage damages[] = {
      {"major", 8, 3, false, "Bad version number"},
      {"format", 12, 8, true, "Bad version number"},
      {"code size", 28, 0x7FFFFFF0, false, "Bad object file"},
      {"data offset", 32, 0xFFFFFFF0, false, "Bad object file"},
      {"commands", 44, 0x100000, false, "Bad object file"},
      {"symbols", 52, 0x10000000, false, "Bad object file"},
      {"names", 56, static_cast<uint32_t>(good.size()), false, "Bad object file"},
      {"debug", 76, 0x1000, false, "Bad object file"},
      {"debug too short", 76, 40, false, "Bad object file"},
      {"debug section", h.debug.offset + 8 * 3 + 4, 57, false, "Bad object file"},
      {"chain block", 84, 0x1000, false, "Bad object file"},
      {"initializer block", 92, 0x1000, false, "Bad object file"},
      {"initializer list", h.initializers.offset + 4 + 8 * 2, 0x7FFF0000, false, "Bad object file"},
      {"data space", 20, 4, false, "Bad object file"},
      {"name offset", h.symbols.offset, h.names.size, false, "Bad object file"},
      {"name without NUL", h.names.offset + h.names.size - 1, 'x', true, "Bad object file"},
  };
  TovrikFolder f("res_broken");
  for (const Damage& d : damages) {
    Bytes b = good;
    if (d.byteOnly)
      b[d.offset] = static_cast<uint8_t>(d.value);
    else
      leWord_putU32(b.data() + d.offset, d.value);
    f.write("bad.zo", b);
    TovrikResult r = f.run({"bad.zo"});
    EXPECT_EQ(r.exitCode, 1) << d.what;
    EXPECT_EQ(r.err, std::string("### bad.zo: ") + d.message + "\nFatal error: aborting\n") << d.what;
  }
  Bytes cut(good.begin(), good.begin() + 100);
  f.write("cut.zo", cut);
  EXPECT_EQ(f.run({"cut.zo"}).err, "### cut.zo: Bad object file\nFatal error: aborting\n");
  f.write("good.zo", good);
  TovrikResult r = f.run({"good.zo"});
  EXPECT_EQ(r.err.find("Bad"), std::string::npos) << r.err;
}

}  // namespace
