// The output file: its name, the work file the compile writes (a temporary
// beside the target), putting it in the target's place at the end, and its
// deletion after an error. The target itself is never opened before the
// end, so a failed or killed compile leaves it as it was.
#include "rsccompiler/output_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rsccompiler/diagnostics.h"
#include "output_writer.h"
#include "rsccompiler/options.h"
#include "toollib/args.h"
#include "toollib/fileutil.h"
#include "toollib/link_target.h"

namespace {

constexpr char kWorkPattern[] = "quarcXXXXXX.tmp";
constexpr int kWorkSuffix = 4;  // ".tmp"

struct OutputFile {
  FILE* stream = nullptr;
  bool created = false;   // the work file exists and is ours
  bool copyOver = false;  // the target is not a regular file: copy into it
  // Kept in a fixed buffer so that the signal path can unlink it without
  // touching the heap.
  char work[PATH_MAX] = {};
  std::string target;
};
OutputFile output;

// The folder part of name with its final '/', or "" for the current one.
std::string folderOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string tempFolder() {
  const char* dir = std::getenv("TMPDIR");
  std::string folder = dir && *dir ? dir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

[[noreturn]] void workFileFailed(const std::string& workName) {
  if (errno == ENAMETOOLONG) {
    toolOut_printError("File name too long: %s\n", workName.c_str());
    rscComp_diag.errorFlag = true;
    rscComp_exit(1);
  }
  rscComp_fatalExit("unable to open output file.");
}

// Copies the work file into the non-regular target (a device, a pipe).
bool copyInto(const char* target) {
  FILE* from = std::fopen(output.work, "rb");
  if (!from) return false;
  const int fd = ::open(target, O_WRONLY | O_CLOEXEC);
  bool ok = fd >= 0;
  char buffer[8192];
  size_t n = 0;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, from)) > 0) {
    const char* p = buffer;
    while (ok && n > 0) {
      const ssize_t w = ::write(fd, p, n);
      ok = w > 0;
      if (ok) {
        p += w;
        n -= static_cast<size_t>(w);
      }
    }
  }
  ok = ok && !std::ferror(from);
  std::fclose(from);
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  return ok;
}

// Gives the finished work file (made 0600) the usual mode and renames it
// over the target.
bool putInPlace(const char* work, const char* target) {
  const mode_t mask = umask(0);
  umask(mask);
  return chmod(work, 0666 & ~mask) == 0 && std::rename(work, target) == 0;
}

}  // namespace

std::string rscOut_outputName() {
  const CompilerOptions& o = rscComp_options;
  if (!o.outputName.empty()) return o.outputName;
  std::string name = o.inputName;
  const char* ext = fileUtil_findExtension(name.c_str());
  name.resize(static_cast<size_t>(ext - name.c_str()));
  return name + ".rsc";
}

FILE* rscOut_openFile(const char* name) {
  if (output.stream) return output.stream;
  output.target = fileUtil_linkTarget(name);
  struct stat st{};
  output.copyOver = stat(output.target.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  if (output.copyOver && S_ISDIR(st.st_mode)) {
    toolOut_printError("%s: the output file is a directory\n", name);
    rscComp_diag.errorFlag = true;
    rscComp_exit(1);
  }
  const std::string workName =
      (output.copyOver ? tempFolder() : folderOf(output.target)) + kWorkPattern;
  if (workName.size() >= sizeof output.work) {
    errno = ENAMETOOLONG;
    workFileFailed(workName);
  }
  std::memcpy(output.work, workName.c_str(), workName.size() + 1);
  const int fd = mkstemps(output.work, kWorkSuffix);
  if (fd < 0) workFileFailed(workName);
  output.created = true;
  output.stream = fdopen(fd, "w+b");
  if (!output.stream) {
    ::close(fd);
    rscComp_fatalExit("unable to open output file.");
  }
  return output.stream;
}

FILE* rscOut_stream() { return output.stream; }

const char* rscOut_workName() { return output.work; }

bool rscOut_closeFile() {
  // The dump stream over the file must not close it a second time.
  rscOut_detachStream();
  bool ok = true;
  if (output.stream) {
    ok = !std::ferror(output.stream);
    if (std::fclose(output.stream) != 0) ok = false;
  }
  output.stream = nullptr;
  return ok;
}

void rscOut_deleteFile() {
  rscOut_closeFile();
  if (output.created) ::unlink(output.work);
  output.created = false;
}

bool rscOut_commitFile() {
  if (!output.created) return true;
  const char* target = output.target.c_str();
  bool ok;
  int error = 0;
  if (output.copyOver) {
    ok = copyInto(target);
    error = errno;
    ::unlink(output.work);
  } else {
    ok = putInPlace(output.work, target);
    error = errno;
    if (!ok) ::unlink(output.work);
  }
  output.created = false;
  if (!ok) {
    toolOut_printError("%s: unable to write output file (%s)\n", target, std::strerror(error));
    rscComp_diag.errorFlag = true;
  }
  return ok;
}

const char* rscOut_nameForSignal() { return output.created ? output.work : nullptr; }

bool rscOut_sameFile(const std::string& a, const std::string& b) {
  struct stat sa{}, sb{};
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int rscOut_replaceFile(const char* name, const std::string& bytes) {
  const std::string target = fileUtil_linkTarget(name);
  struct stat st{};
  if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // A device or a pipe: written straight through, never removed.
    FILE* f = std::fopen(target.c_str(), "w");
    if (!f) return RSCOUT_CANNOT_CREATE;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0) ok = false;
    return ok ? 0 : RSCOUT_CANNOT_WRITE;
  }
  std::string work = folderOf(target) + kWorkPattern;
  const int fd = mkstemps(work.data(), kWorkSuffix);
  if (fd < 0) return RSCOUT_CANNOT_CREATE;
  FILE* f = fdopen(fd, "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f ? std::fclose(f) != 0 : ::close(fd) != 0) ok = false;
  ok = ok && putInPlace(work.c_str(), target.c_str());
  if (!ok) ::unlink(work.c_str());
  return ok ? 0 : RSCOUT_CANNOT_WRITE;
}
