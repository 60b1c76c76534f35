// The steps of one compilation that the driver runs in order: the top
// level of the language and the output's index, header and alias tables,
// and the header file of command numbers.
#pragma once

// Reads top-level items until the end of input.
void rscComp_runTopLevel();
// Finishing steps 1, 2 and 4: the index and flush, the header rewrite (after
// a #pragma Version or Ident), the alias tables of a platform file (the
// last after the output file was closed).
void rscComp_writeIndex();
void rscComp_rewriteHeader();
void rscComp_addAliasTables();
// The header file of -h / -ho; 0 when it was generated.
int rscComp_generateHeader(const char* headerName);
