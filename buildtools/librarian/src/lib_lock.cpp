// The library's advisory lock: an update holds it exclusively from the
// reading of the old member list to the renaming of the new archive, a list
// or an extract holds it shared, so that two librarians never lose each
// other's members. A librarian waits a few seconds for another to finish,
// then refuses.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "lib_session.h"
#include "toollib/args.h"

namespace {

constexpr auto kLockWait = std::chrono::seconds(3);
constexpr auto kLockPoll = std::chrono::milliseconds(5);

// True when fd is still the file the name leads to (an update replaces the
// file under its name).
bool stillNamed(int fd, const char* name) {
  struct stat open{}, named{};
  return fstat(fd, &open) == 0 && stat(name, &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// Opens the library for locking; for an add, a missing library is made as
// an empty file (which the add takes as a new library) so that two
// librarians creating one library also take turns.
int openForLock(LibSession* s, bool exclusive) {
  int fd = open(s->libraryName, (exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd >= 0 || errno != ENOENT || s->command != LibCommand::Add) return fd;
  fd = open(s->libraryName, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) s->madePlaceholder = true;
  else if (errno == EEXIST) fd = open(s->libraryName, O_RDWR | O_CLOEXEC);
  return fd;
}

}  // namespace

int lib_lockLibrary(LibSession* s) {
  const bool exclusive = s->command == LibCommand::Add || s->command == LibCommand::Delete;
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    s->madePlaceholder = false;
    const int fd = openForLock(s, exclusive);
    // No file to lock: the command gives its usual message for that.
    if (fd < 0) return LIB_EXIT_OK;
    bool locked = false;
    while (!(locked = flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) && errno == EWOULDBLOCK &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(kLockPoll);
    if (!locked) {
      close(fd);
      toolOut_printError("Library %s is in use by another librarian; try again later.\n", s->libraryName);
      return LIB_EXIT_ERROR;
    }
    if (stillNamed(fd, s->libraryName)) {
      s->lockFd = fd;
      return LIB_EXIT_OK;
    }
    // Replaced or removed while we waited: lock what the name holds now.
    close(fd);
  }
}

void lib_unlockLibrary(LibSession* s) {
  if (s->lockFd < 0) return;
  // An empty library made for an add that failed goes again.
  struct stat st{};
  if (s->madePlaceholder && fstat(s->lockFd, &st) == 0 && st.st_size == 0 && stillNamed(s->lockFd, s->libraryName))
    unlink(s->libraryName);
  close(s->lockFd);
  s->lockFd = -1;
  s->madePlaceholder = false;
}
