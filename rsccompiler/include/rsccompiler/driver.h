// The compiler's entry: start-up, one compilation, finishing.
#pragma once

// Runs the program on its argument words (argv[0] first) and returns the
// exit code; fatal errors and the usage end the process themselves.
int rscComp_main(int argc, char** argv);

// Start-up step of the tests: pools, symbol table, scanner and preprocessor,
// the platform "native". Released by rscComp_release.
void rscComp_startUp();
