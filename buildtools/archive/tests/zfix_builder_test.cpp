// The C++ fixture builder against tools/zfix.py: both must make the same
// bytes for the shared descriptions in tests/fixtures.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "zfix_builder.h"

namespace {

const std::string kFixtures = std::string(CADKIT_SOURCE_DIR) + "/buildtools/archive/tests/fixtures/";

Bytes zfixWrite(const std::string& description) {
  std::string out = std::string(CADKIT_BINARY_DIR) + "/zfix_builder_test_" + description + ".bin";
  std::string command = "/usr/bin/python3 " + std::string(CADKIT_SOURCE_DIR) + "/tools/zfix.py write " + kFixtures +
                        description + ".json " + out;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(out, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(out.c_str());
  return bytes;
}

FixSymbol sym(const std::string& name, uint32_t kind, bool isPublic = false, int32_t offset = 0) {
  FixSymbol s;
  s.name = name;
  s.kind = kind;
  s.isPublic = isPublic;
  s.offset = offset;
  return s;
}

FixObject plainObject() {
  FixObject o;
  o.revision = 3;
  o.format = 6;
  o.stamp[0] = 5;
  o.stamp[1] = 7;
  o.stampSub = 270;
  o.code.assign(24, 0);
  o.data.assign(12, 0);
  o.dataSpace = 20;
  o.stack = 1500;
  o.entry = 4;
  o.commands = {{7, 8}};
  o.debug = {1, 2, 3, 4, 5};
  FixSymbol main = sym("main", OBJKIND_FUNCTION, true, 4);
  main.command = true;
  FixSymbol counter = sym("counter", OBJKIND_DATA, true, 8);
  counter.size = 4;
  FixSymbol printfRef = sym("printf", OBJKIND_FUNCTION);
  printfRef.codeSites = {0, 12, 20};
  FixSymbol table = sym("table", OBJKIND_BSS);
  table.dataSites = {{0, 0}, {4, 0}};
  FixSymbol helper = sym("helper", OBJKIND_FUNCTION, true, 16);
  helper.visibility = OBJVIS_LOCAL;
  o.symbols = {main, counter, printfRef, table, helper};
  return o;
}

FixObject extendedObject() {
  FixObject o;
  o.extended = true;
  o.format = 7;
  o.resourceId = 1296124238;
  o.code.assign(8, 0);
  o.data.assign(16, 0);
  FixSymbol buffer = sym("buffer", OBJKIND_BSS);
  buffer.codeSites = {4};
  buffer.dataSites = {{0, 16}, {8, 0}};
  o.symbols = {buffer, sym("init", OBJKIND_FUNCTION, true, 0)};
  o.hasInitializers = true;
  o.initializers = {std::vector<int32_t>{0, 4}, {}, {12}};
  return o;
}

}  // namespace

TEST(ZfixBuilder, ObjectsMatchTheTestKit) {
  EXPECT_EQ(fixBuild_object(plainObject()), zfixWrite("plain_object"));
  EXPECT_EQ(fixBuild_object(extendedObject()), zfixWrite("extended_object"));
}

TEST(ZfixBuilder, LibraryMatchesTheTestKit) {
  FixObject plain;
  plain.code.assign(8, 0);
  plain.data.assign(4, 0);
  FixSymbol beta = sym("beta", OBJKIND_DATA, true, 0);
  beta.size = 4;
  FixSymbol gamma = sym("gamma", OBJKIND_FUNCTION);
  gamma.codeSites = {0};
  FixSymbol hidden = sym("hidden", OBJKIND_FUNCTION, true);
  hidden.visibility = OBJVIS_LOCAL;
  plain.symbols = {sym("alpha", OBJKIND_FUNCTION, true), beta, gamma, hidden};
  FixObject quiet;
  quiet.code.assign(4, 0);
  quiet.symbols = {sym("ext", OBJKIND_FUNCTION)};
  FixObject empty;
  empty.code.assign(4, 0);
  uint8_t rest[120] = {0xab, 0xcd, 0xef};
  Bytes built = fixBuild_library({{"plain.zo", fixBuild_object(plain)},
                                  {"notes.txt", fixBytes("tnoz")},
                                  {"short.zo", fixBytes("tnozXY")},
                                  {"quiet.zo", fixBuild_object(quiet)},
                                  {"empty.zo", fixBuild_object(empty)}},
                                 rest);
  EXPECT_EQ(built, zfixWrite("library"));
}
