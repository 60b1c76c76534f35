// A full disk: an application file that cannot be written whole is reported
// and removed, and the link ends with exit code 1; a load map that cannot be
// written whole is reported by name and removed. Runs on a small tmpfs of its own (in a mount
// namespace, so nothing stays mounted), which needs root.
#include <gtest/gtest.h>

#include <unistd.h>

#include "tovrik_run.h"

namespace {

// Runs tovrik in "disk", a tmpfs of 256 KiB of which only freePages pages
// of 4 KiB are left free; prints "rc=<exit code>" and the files left there.
TovrikResult linkOnFullDisk(const TovrikFolder& f, const std::string& words, int freePages) {
  const std::string tovrik = shellQuote(std::string(CADKIT_BINARY_DIR) + "/bin/tovrik");
  const std::string script =
      "mkdir -p disk && mount -t tmpfs -o size=256k tmpfs disk && cd disk && "
      "{ dd if=/dev/zero of=fill bs=4096 2>/dev/null; truncate -s -" + std::to_string(freePages * 4096) +
      " fill; } && " + tovrik + " " + words + "; echo rc=$?; ls";
  return f.shell("unshare -m sh -c " + shellQuote(script));
}

bool canMount(const TovrikFolder& f) {
  return geteuid() == 0 && f.shell("unshare -m sh -c 'mkdir -p probe && mount -t tmpfs tmpfs probe'").exitCode == 0;
}

TEST(TovrikFullDisk, CutOutputsAreReportedAndRemoved) {
  TovrikFolder f("full_disk");
  if (!canMount(f)) GTEST_SKIP() << "needs root and a mount namespace for a tmpfs of its own";
  f.write("a.zo", fixObjectWith({fixPublic("main"), fixPublic("helper", OBJKIND_FUNCTION, 8)}, 64 * 1024));

  // No room at all: the application file fails.
  TovrikResult none = linkOnFullDisk(f, "-m ../a.zo -aapp", 2);
  EXPECT_NE(none.out.find("rc=1\n"), std::string::npos) << none.out << none.err;
  EXPECT_NE(none.err.find("write error on output file. Errno = 28.\nFatal error: aborting\n"), std::string::npos)
      << none.err;
  EXPECT_EQ(none.out.find("app.za"), std::string::npos) << none.out;
  EXPECT_EQ(none.out.find("app.zm"), std::string::npos) << none.out;
  EXPECT_EQ(none.out.find("tovrik"), std::string::npos) << none.out;

  // Room for the application file only: the map fails alone.
  TovrikResult whole = f.run({"-m", "a.zo", "-awhole"});
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  const auto appPages = static_cast<int>((std::filesystem::file_size(f.path("whole.za")) + 4095) / 4096);
  TovrikResult mapOnly = linkOnFullDisk(f, "-m ../a.zo -aapp", appPages);
  EXPECT_NE(mapOnly.err.find("Error writing map file app.zm"), std::string::npos) << mapOnly.out << mapOnly.err;
  EXPECT_NE(mapOnly.out.find("app.za"), std::string::npos) << mapOnly.out;
  EXPECT_EQ(mapOnly.out.find("app.zm"), std::string::npos) << mapOnly.out;
  EXPECT_EQ(mapOnly.out.find("tovrik"), std::string::npos) << mapOnly.out;
}

}  // namespace
