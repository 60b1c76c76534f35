// Runs dbprobe (or another program) to its end with a given standard input
// and collects its exit status, standard output and standard error.
#pragma once

#include "db_module_fixture.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Starts a child process with posix_spawn, waits for it and hands back what it wrote. Its three
// standard streams are files in a scratch directory, so the child can write any amount without
// blocking on a pipe nobody reads. The output files are read after the wait, and the scratch
// directory goes away as the result is returned.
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
        // The temporary stream is destroyed at the semicolon, which flushes and closes the file
        // before the child opens it.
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
    // posix_spawn does no PATH search, so argv[0] has to be a path.
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return result;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal keeps status -1, yet what it wrote until then is still collected.
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = readWhole(scratch.file("out"));
    result.err = readWhole(scratch.file("err"));
    return result;
}

}  // namespace dbtest
