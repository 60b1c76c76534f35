// The search of object libraries: placement before or after the objects
// that need them, members pulled in by other members, a member taken once
// per search, message forms of members, and broken archives.
#include <gtest/gtest.h>

#include "tovrik_run.h"

namespace {

FixMember member(const std::string& name, const Bytes& data) { return FixMember{name, data, -1}; }

// lib.zl: one.zo defines one_fn and calls two_fn; two.zo defines two_fn;
// spare.zo defines spare_fn (never needed).
Bytes chainLibrary() {
  return fixBuild_library({
      member("one.zo", fixObjectWith({fixPublic("one_fn"), fixExternal("two_fn", OBJKIND_FUNCTION, {4})})),
      member("spare.zo", fixObjectWith({fixPublic("spare_fn")})),
      member("two.zo", fixObjectWith({fixPublic("two_fn", OBJKIND_FUNCTION, 8)})),
  });
}

TEST(TovrikLibrary, LibraryBeforeTheObjectsResolvesNothing) {
  TovrikFolder f("lib_before");
  f.write("lib.zl", chainLibrary());
  f.write("main.zo", fixObjectWith({fixPublic("main"), fixExternal("one_fn", OBJKIND_FUNCTION, {0})}));
  TovrikResult r = f.run({"-m", "-amain", "lib.zl", "main.zo"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("####Unresolved symbol one_fn in main.zo.\n"), std::string::npos) << r.err;
  EXPECT_FALSE(f.exists("main.za"));
  EXPECT_NE(f.readText("main.zm").find("\none_fn                     UNRESOLVED   CODE         \n"),
            std::string::npos)
      << f.readText("main.zm");
}

TEST(TovrikLibrary, LibraryAfterTheObjectsPullsMembersTransitively) {
  TovrikFolder f("lib_after");
  f.write("lib.zl", chainLibrary());
  f.write("main.zo", fixObjectWith({fixPublic("main"), fixExternal("one_fn", OBJKIND_FUNCTION, {0})}));
  TovrikResult r = f.run({"-v", "-m", "main.zo", "lib.zl"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::string map = f.readText("main.zm");
  // main.zo at 8..23, one.zo at 24, two.zo at 40 (+8); spare.zo not taken.
  EXPECT_NE(map.find("\none_fn                     24           CODE         \n"), std::string::npos) << map;
  EXPECT_NE(map.find("\ntwo_fn                     48           CODE         \n"), std::string::npos) << map;
  EXPECT_EQ(map.find("spare_fn"), std::string::npos);
  EXPECT_EQ(r.out.find("Processing spare"), std::string::npos);
}

TEST(TovrikLibrary, MismatchedMemberIsTakenOnceAndReported) {
  TovrikFolder f("lib_mismatch");
  // The member defines data where the program calls a function.
  f.write("lib.zl", fixBuild_library({member("bad.zo", fixObjectWith({fixPublic("thing", OBJKIND_DATA)}, 4, 8)),
                                      member("other.zo", fixObjectWith({fixPublic("other")}))}));
  f.write("main.zo", fixObjectWith({fixPublic("main"), fixExternal("thing", OBJKIND_FUNCTION, {0}),
                                    fixExternal("other", OBJKIND_FUNCTION, {4})}));
  TovrikResult r = f.run({"-m", "main.zo", "lib.zl"});
  EXPECT_EQ(r.exitCode, 1);
  const std::string line =
      "### bad.zo (lib.zl): External and public definitions for thing do not match.\nPreviously defined in main.zo\n";
  size_t first = r.err.find(line);
  EXPECT_NE(first, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(line, first + 1), std::string::npos) << r.err;
  EXPECT_NE(f.readText("main.zm").find("\nother                      28"), std::string::npos);
}

TEST(TovrikLibrary, LibraryMemberWarningShowsMemberAndArchive) {
  TovrikFolder f("lib_names");
  f.write("lib.zl", fixBuild_library({member("dup.zo", fixObjectWith({fixPublic("wanted"), fixPublic("main")}))}));
  f.write("main.zo", fixObjectWith({fixPublic("main"), fixExternal("wanted", OBJKIND_FUNCTION, {0})}));
  TovrikResult r = f.run({"main.zo", "lib.zl"});
  EXPECT_NE(r.err.find("###Warning dup.zo (lib.zl): main was redefined.\n"), std::string::npos) << r.err;
}

TEST(TovrikLibrary, BrokenArchivesAreFatal) {
  TovrikFolder f("lib_broken");
  f.write("main.zo", fixObjectWith({fixPublic("main"), fixExternal("x", OBJKIND_FUNCTION, {0})}));
  Bytes lib = fixBuild_library({member("x.zo", fixObjectWith({fixPublic("x")}))});
  Bytes badDirectory = lib;
  leWord_putU32(badDirectory.data() + 28, 0x7FFFFFFF);  // directory size
  Bytes shortHeader(lib.begin(), lib.begin() + 40);
  for (const Bytes& b : {badDirectory, shortHeader}) {
    f.write("lib.zl", b);
    TovrikResult r = f.run({"main.zo", "lib.zl"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "### lib.zl: Broken archive file\nFatal error: aborting\n");
  }
  // Nothing open: the library is not even read.
  f.write("plain.zo", fixObjectWith({fixPublic("main")}));
  EXPECT_EQ(f.run({"plain.zo", "lib.zl"}).err.find("Broken"), std::string::npos);
}

}  // namespace
