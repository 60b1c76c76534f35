// The error hook of the file helpers: one function that receives their error
// texts, none until a program installs one.
#include "toollib/fileutil.h"

namespace {
FileErrorHook errorHook = nullptr;
}

FileErrorHook fileUtil_setErrorHook(FileErrorHook hook) {
  FileErrorHook before = errorHook;
  errorHook = hook;
  return before;
}

void fileUtil_reportError(const char* text) {
  if (errorHook) errorHook(text);
}
