// Helpers for the OLE container's tests: a scratch directory that is also
// the module's c-directory, files, the host's string list 2, and running
// olecvt.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace oletest {

// A fresh directory, made the c-directory (BRAMHOLD_C_DIR) while it lives;
// removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// Writes a resource file with string list 2 holding the texts by their
// number (first information word) and opens it as the host's own file.
void useHostTexts(const std::string& path, const std::map<int, std::string>& texts);

struct ProgramResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs argv to its end with extra environment entries ("NAME=value").
ProgramResult runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                         const std::string& scratch);

// One trace-log line: "%3d " line number, "[" the 24 characters of ctime
// ("Www Mmm dD hh:mm:ss yyyy"), " ~%2d]  " thread id, then the entry.
// False for anything else.
struct LogLine {
    int number = 0;
    std::string stamp;
    std::string entry;
};
bool parseLogLine(const std::string& line, LogLine& out);

// The lines of a text (without their line ends).
std::vector<std::string> linesOf(const std::string& text);

}  // namespace oletest
