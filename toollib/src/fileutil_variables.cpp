// The variable hooks of the path search: installed test, look-up and release
// functions, or the process environment when none is installed.
#include "fileutil_variables.h"

#include <cstdlib>
#include <cstring>

#include "toollib/fileutil.h"

namespace {

int environmentTest(const char* name) { return std::getenv(name) != nullptr; }

char* environmentLookUp(const char* name) {
  const char* value = std::getenv(name);
  return value ? strdup(value) : nullptr;
}

void environmentRelease(char* value) { std::free(value); }

FileVarTest variableTest = environmentTest;
FileVarLookUp variableLookUp = environmentLookUp;
FileVarRelease variableRelease = environmentRelease;

}  // namespace

void fileUtil_setVariableHooks(FileVarTest test, FileVarLookUp lookUp, FileVarRelease release) {
  variableTest = test ? test : environmentTest;
  variableLookUp = lookUp ? lookUp : environmentLookUp;
  variableRelease = release ? release : environmentRelease;
}

int fileUtil_testVariable(const char* name) { return name && *name ? variableTest(name) : 0; }

char* fileUtil_lookUpVariable(const char* name) { return name && *name ? variableLookUp(name) : nullptr; }

void fileUtil_releaseVariable(char* value) {
  if (value) variableRelease(value);
}
