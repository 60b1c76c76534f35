// Outputs written through a work file beside them (see output_place.h).
#include "output_place.h"

#include "toollib/link_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

bool linkOutput_place(const std::string& target, OutputPlace& place) {
  place = OutputPlace{fileUtil_linkTarget(target), "", false};
  struct stat st {};
  if (stat(place.target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    place.written = place.target;
    return true;
  }
  const size_t slash = place.target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : place.target.substr(0, slash + 1);
  std::string pattern = folder + "tovrikXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return false;
  // As a file made by open() would be.
  const mode_t mask = umask(0);
  umask(mask);
  const bool ok = fchmod(fd, 0666 & ~mask) == 0;
  close(fd);
  place.written = name.data();
  place.work = true;
  if (!ok) linkOutput_discard(place);
  return ok;
}

bool linkOutput_commit(const OutputPlace& place) {
  if (!place.work) return true;
  if (std::rename(place.written.c_str(), place.target.c_str()) == 0) return true;
  linkOutput_discard(place);
  return false;
}

void linkOutput_discard(const OutputPlace& place) {
  if (place.work) unlink(place.written.c_str());
}
