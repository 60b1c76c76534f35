// The one-character helpers of file specifications: the directory separator
// written when specifications are built ('/' here, '\' accepted as well) and
// the separator of directory lists (';').
#include "toollib/fileutil.h"

namespace {
char directorySeparator = '/';
char listSeparator = ';';
}  // namespace

int fileUtil_isBackslash(int character) { return character == '\\' || character == '/'; }
int fileUtil_isListSeparator(int character) { return character == listSeparator; }
char fileUtil_directorySeparator() { return directorySeparator; }
char fileUtil_listSeparator() { return listSeparator; }

void fileUtil_setDirectorySeparator(char separator) {
  if (separator == '\\' || separator == '/') directorySeparator = separator;
}

void fileUtil_setListSeparator(char separator) {
  if (separator) listSeparator = separator;
}
