// tovrik, the linker of application-language programs: hands the command
// line to the linker and defines the tool library's hooks for this program.
#include "linker/linker.h"
#include "toollib/args.h"
#include "toollib/hooks.h"

void toolHook_fatalError(const char* text) { linkFatalError(text); }

void toolHook_reportError(const char*) {}

int toolHook_selectPlatform(const char*, const PlatformDescriptor*) { return 0; }

int main(int argc, char** argv) { return toolOut_finishStdout(linkMain(argc, argv)); }
