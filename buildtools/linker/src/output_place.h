// Where an output is written: a work file beside it, renamed over it when
// the output is whole, so that a failed or killed link leaves a file of the
// same name as it was; a target that is not a regular file (a device, a
// pipe) is written in place.
#pragma once

#include <string>

struct OutputPlace {
  std::string target;   // the name the finished output takes
  std::string written;  // the file written: the work file, or the target
  bool work = false;    // written is a work file of this run
};

// Makes the (empty) work file beside target; false when it cannot.
bool linkOutput_place(const std::string& target, OutputPlace& place);
// Puts the finished output in its place; false when the rename fails (the
// work file is then removed).
bool linkOutput_commit(const OutputPlace& place);
// Removes the work file (never the target).
void linkOutput_discard(const OutputPlace& place);
