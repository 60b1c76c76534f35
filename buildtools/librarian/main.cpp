// sarnel, the librarian of object libraries: hands the command line to the
// librarian and defines the tool library's hooks for this program.
#include "librarian/librarian.h"
#include "toollib/args.h"
#include "toollib/hooks.h"

void toolHook_fatalError(const char* text) { libFatalError(text); }

void toolHook_reportError(const char*) {}

int toolHook_selectPlatform(const char*, const PlatformDescriptor*) { return 0; }

int main(int argc, char** argv) { return toolOut_finishStdout(libMain(argc, argv)); }
