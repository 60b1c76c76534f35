// The librarian sarnel: maintains object libraries (add or replace, delete,
// extract, table of contents). The program's main hands its argument vector
// to libMain and its hooks to libFatalError.
#pragma once

// Runs the librarian over the program's argument vector; the exit code
// (1 after a usage error, a broken or unusable archive, a failed write or a
// delete that removed nothing; else 0).
int libMain(int argc, char** argv);

// The fatal routine: "### <library>: <text>" and "Fatal error: aborting" on
// standard error, a half-written archive removed, exit code 1.
[[noreturn]] void libFatalError(const char* text);

// Whether the multi-byte character configuration is on (it decides between
// the single-byte and the multi-byte string routines).
bool librarian_multiByteEnabled();
