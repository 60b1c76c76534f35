// The output file of the compilation: created at the start of the compile
// step, closed when it is finished, deleted after any error.
#pragma once
#include <cstdio>
#include <string>

// The name the output takes: the -o name, else the input name with its
// extension replaced by ".rsc".
std::string rscOut_outputName();
// Opens the output file "w+b" (the fatal "unable to open output file." when
// it cannot be) and remembers its name for the deletion.
FILE* rscOut_openFile(const char* name);
// The open output stream, or null.
FILE* rscOut_stream();
// Closes the output stream if it is open.
void rscOut_closeFile();
// Closes and deletes the output file if one was created.
void rscOut_deleteFile();
// For the signal path: the remembered name (a fixed buffer), or null.
const char* rscOut_nameForSignal();
