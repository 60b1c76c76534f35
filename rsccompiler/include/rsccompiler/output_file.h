// The output file of the compilation: a work file under a temporary name
// beside the target, created at the start of the compile step, closed when
// it is finished, put in the target's place at the end, deleted after any
// error (the target is then left as it was).
#pragma once
#include <cstdio>
#include <string>

// The name the output takes: the -o name, else the input name with its
// extension replaced by ".rsc".
std::string rscOut_outputName();
// Creates the work file for the target name ("w+b"; the fatal "unable to
// open output file." when it cannot be) and remembers both names. For a
// target that is not a regular file (a device, a pipe) the work file lies in
// the temporary folder and is copied into the target at the end.
FILE* rscOut_openFile(const char* name);
// The open output stream, or null.
FILE* rscOut_stream();
// The work file's name (what the compile writes and re-opens).
const char* rscOut_workName();
// Closes the output stream if it is open; false when a write or the close
// failed.
bool rscOut_closeFile();
// Closes and deletes the work file if one was created; the target is
// never touched.
void rscOut_deleteFile();
// Puts the finished work file in the target's place; false (with a message
// naming the file, and the error flag set) when that fails.
bool rscOut_commitFile();
// For the signal path: the work file's name (a fixed buffer), or null.
const char* rscOut_nameForSignal();
// True when both names reach one existing file (device and inode).
bool rscOut_sameFile(const std::string& a, const std::string& b);
// Writes bytes as the whole of the file name: under a temporary name beside
// it, renamed at the end (a failure leaves the file as it was); a device or
// a pipe is written straight through. 0, RSCOUT_CANNOT_CREATE (no file
// could be made there) or RSCOUT_CANNOT_WRITE.
constexpr int RSCOUT_CANNOT_CREATE = 1;
constexpr int RSCOUT_CANNOT_WRITE = 2;
int rscOut_replaceFile(const char* name, const std::string& bytes);
