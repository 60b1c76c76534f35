// Runs dbprobe (or another program) to its end with a given standard input
// and collects its exit status, standard output and standard error.
#pragma once

#include "db_module_fixture.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace dbtest {

struct ProgramResult {
    int status = -1;  // exit status; -1 when it did not run or was killed
    std::string out;
    std::string err;
};

inline std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline ProgramResult runProgram(const std::vector<std::string>& argv, const std::string& input = "",
                                const std::string& cwd = "") {
    DbTempDir scratch;
    ProgramResult result;
    {
        std::ofstream(scratch.file("in"), std::ios::binary) << input;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, scratch.file("in").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, scratch.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, scratch.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return result;
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = readWhole(scratch.file("out"));
    result.err = readWhole(scratch.file("err"));
    return result;
}

// dbprobe reading its script from a pipe: pieces are sent one by one and
// each answer line read before the next piece goes.
class ProbePipe {
public:
    ProbePipe(const std::string& module, const std::string& cwd) {
        int toProbe[2], fromProbe[2];
        if (pipe(toProbe) != 0 || pipe(fromProbe) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toProbe[0], 0);
            dup2(fromProbe[1], 1);
            close(toProbe[1]);
            close(fromProbe[0]);
            if (chdir(cwd.c_str()) != 0) _exit(127);
            execl(DBPROBE_PATH, DBPROBE_PATH, "-m", module.c_str(), "-", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toProbe[0]);
        close(fromProbe[1]);
        input_ = toProbe[1];
        answers_ = fdopen(fromProbe[0], "r");
    }
    ~ProbePipe() { finish(); }
    ProbePipe(const ProbePipe&) = delete;
    bool running() const { return pid_ > 0 && answers_ != nullptr; }
    void send(const std::string& piece) {
        EXPECT_EQ(write(input_, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
    }
    // The next answer line, or "<end>".
    std::string next() {
        char line[4096];
        return answers_ && std::fgets(line, sizeof line, answers_) != nullptr ? std::string(line) : "<end>";
    }
    std::string ask(const std::string& piece) {
        send(piece);
        return next();
    }
    // Ends the script: the answers left, as next() reads them, until "<end>".
    void closeInput() {
        if (input_ >= 0) close(input_);
        input_ = -1;
    }
    // Closes the script and waits: the exit status, -1 when killed.
    int finish() {
        closeInput();
        if (answers_) std::fclose(answers_);
        answers_ = nullptr;
        if (pid_ <= 0) return -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    FILE* answers_ = nullptr;
};

}  // namespace dbtest
