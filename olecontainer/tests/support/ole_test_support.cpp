// Helpers for the OLE container's tests (see ole_test_support.h).
#include "ole_test_support.h"

#include "toollib/rscfile.h"
#include "toollib/strlist.h"
#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace oletest {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    // mkdtemp replaces the six X's in place, so it needs a writable buffer that ends in them;
    // afterwards the pattern is the real path.
    std::string pattern = (fs::temp_directory_path() / "oletest-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    ::setenv("BRAMHOLD_C_DIR", path_.c_str(), 1);
}

ScratchDir::~ScratchDir() {
    ::unsetenv("BRAMHOLD_C_DIR");
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The ASSERT macros only leave this function: a caller goes on after a failure unless it checks
// for one.
void useHostTexts(const std::string& path, const std::map<int, std::string>& texts) {
    ASSERT_EQ(rscMgr_createFile(path.c_str(), nullptr, 1), 0);
    rfHandle h = 0;
    ASSERT_EQ(rscMgr_openFile(&h, path.c_str(), RSCOPEN_WRITE), 0);
    StringList* list = strList_create(static_cast<int32_t>(texts.size()), 1);
    ASSERT_NE(list, nullptr);
    int32_t index = 0;
    // The map runs in ascending order of the numbers: texts 5 and 9 become members 0 and 1, with 5
    // and 9 as their information words.
    for (const auto& [number, text] : texts) {
        const int32_t info[1] = {number};
        ASSERT_EQ(strList_setMember(list, index++, text.c_str(), info), 0);
    }
    ASSERT_EQ(strList_save(h, RSCTYPE_STRL, 2, list), 0);
    strList_free(list);
    // Closed here before the host opens the same file by its path.
    rscMgr_closeFile(h);
    ASSERT_EQ(vennadokTest_setHostResourceFile(path.c_str()), 0);
}

// The status stays -1 if the fork fails or a signal ends the program; 127 means that its output
// files or the program itself could not be opened.
ProgramResult runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                         const std::string& scratch) {
    ProgramResult result;
    const std::string outPath = scratch + "/program.out";
    const std::string errPath = scratch + "/program.err";
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!std::freopen(outPath.c_str(), "w", stdout) || !std::freopen(errPath.c_str(), "w", stderr)) _exit(127);
        // putenv keeps the pointer, not a copy; the strings live until execv. This runs in the
        // child, so the tests' own environment is unchanged.
        for (const std::string& e : extraEnv) ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null. It searches no PATH, so the first
        // argument must be a full path.
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        // _exit skips the exit handlers and stream buffers inherited from the test process.
        _exit(127);
    }
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

namespace {

bool matchesShape(const std::string& text, const char* shape) {
    // 'a' a letter, 'd' a digit, 'D' a digit or blank; anything else as it stands.
    if (text.size() != std::strlen(shape)) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const char s = shape[i];
        // "Dd" accepts both " 5" and "15", as ctime pads the day with a blank.
        const bool ok = s == 'a' ? std::isalpha(c) != 0
                        : s == 'd' ? std::isdigit(c) != 0
                        : s == 'D' ? (std::isdigit(c) != 0 || c == ' ')
                                   : text[i] == s;
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// In "  1 [Mon Jan  5 10:00:00 2024 ~ 7]  text" the bracket is found at 3, the stamp starts at 5
// and the id's mark at 29. The result is written only once every check has passed.
bool parseLogLine(const std::string& line, LogLine& out) {
    const size_t open = line.find(" [");
    if (open == std::string::npos || open < 3) return false;
    const std::string number = line.substr(0, open);
    const size_t digits = number.find_first_not_of(' ');
    if (digits == std::string::npos || number.find_first_not_of("0123456789", digits) != std::string::npos) {
        return false;
    }
    // Keeps the stamp and the comparison after it inside the line.
    if (line.size() < open + 2 + 24 + 2) return false;
    const std::string stamp = line.substr(open + 2, 24);
    if (!matchesShape(stamp, "aaa aaa Dd dd:dd:dd dddd")) return false;
    size_t p = open + 2 + 24;
    if (line.compare(p, 2, " ~") != 0) return false;
    p += 2;
    // A one-digit thread id is padded with one blank.
    if (p < line.size() && line[p] == ' ') ++p;
    const size_t idEnd = line.find_first_not_of("0123456789", p);
    if (idEnd == p || idEnd == std::string::npos || line.compare(idEnd, 3, "]  ") != 0) return false;
    out.number = std::stoi(number);
    out.stamp = stamp;
    out.entry = line.substr(idEnd + 3);
    return true;
}

// A final line end adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives "a",
// "" and "b".
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace oletest
