// Starting, watching and killing the test servers.
#include "server_process.h"

#include "temp_dir.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

extern char** environ;

namespace webtest {

namespace {

constexpr auto kStartLimit = std::chrono::seconds(10);
constexpr auto kPollStep = std::chrono::milliseconds(5);

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

}  // namespace

int freePort() { return ClosedPort().port(); }

ClosedPort::ClosedPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port_ = ntohs(a.sin_port);
}

ClosedPort::~ClosedPort() {
    if (fd_ >= 0) close(fd_);
}

bool canConnect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in a = loopback(port);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

ServerProcess::~ServerProcess() { stop(); }

bool ServerProcess::spawn(const std::vector<std::string>& argv, const std::string& logFile) {
    logFile_ = logFile;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) pid_ = -1;
    return rc == 0;
}

bool ServerProcess::ended() {
    if (waitpid(pid_, nullptr, WNOHANG) != pid_) return false;
    pid_ = -1;
    return true;
}

bool ServerProcess::startAnnounced(const std::vector<std::string>& argv, const std::string& logFile) {
    if (!spawn(argv, logFile)) return false;
    const auto until = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < until) {
        std::istringstream in(log());
        std::string word;
        if (in >> word >> port_ && word == "PORT") return true;
        port_ = 0;
        if (ended()) return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return false;
}

bool ServerProcess::startOnPort(const std::vector<std::string>& argv, const std::string& logFile, int port) {
    if (!spawn(argv, logFile)) return false;
    port_ = port;
    const auto until = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < until) {
        // A process that has ended did not get the port (another took it
        // meanwhile), whoever answers on it.
        if (ended()) {
            port_ = 0;
            return false;
        }
        if (canConnect(port)) return true;
        std::this_thread::sleep_for(kPollStep);
    }
    return false;
}

std::string ServerProcess::log() const { return readFile(logFile_); }

void ServerProcess::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace webtest
