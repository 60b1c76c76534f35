// A server process a test starts on 127.0.0.1 and kills at its end: the
// Python servers of tests/servers (which print "PORT <n>" when they listen)
// or a program given a port of our choosing (microsocks).
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace webtest {

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Runs argv with standard output and error going to logFile and waits
    // (up to 10 s) for its "PORT <n>" line.  False when it does not come.
    bool startAnnounced(const std::vector<std::string>& argv, const std::string& logFile);
    // Runs argv, which listens on port, and waits (up to 10 s) until a
    // connection to it succeeds.  False when the process ends first.
    bool startOnPort(const std::vector<std::string>& argv, const std::string& logFile, int port);

    int port() const { return port_; }
    // What the process wrote so far.
    std::string log() const;
    void stop();

private:
    bool spawn(const std::vector<std::string>& argv, const std::string& logFile);
    // True (and the process reaped) when it has exited.
    bool ended();

    pid_t pid_ = -1;
    int port_ = 0;
    std::string logFile_;
};

// A port on 127.0.0.1 that nothing listens on right now.
int freePort();
// A port on 127.0.0.1 that refuses connections for as long as this lives:
// the socket stays bound without listening, so no other process (a server
// of a test running beside this one) is handed the port meanwhile.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};
// True when a TCP connection to 127.0.0.1:port succeeds.
bool canConnect(int port);

}  // namespace webtest
