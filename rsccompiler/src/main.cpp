// quarc, the resource compiler: hands its argument words to the compiler
// and returns its exit code.
#include "rsccompiler/driver.h"

int main(int argc, char** argv) { return rscComp_main(argc, argv); }
