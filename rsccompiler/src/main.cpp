// quarc, the resource compiler: hands its argument words to the compiler
// and returns its exit code.
#include "rsccompiler/driver.h"
#include "toollib/args.h"

int main(int argc, char** argv) { return toolOut_finishStdout(rscComp_main(argc, argv)); }
