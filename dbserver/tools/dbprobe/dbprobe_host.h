// dbprobe's answers to the module's call-backs, as the host's application
// program gives them: database names (code 3) resolved to existing
// directories, configuration variables (code 2) from -c, and traces
// (code 1) written to stderr as "trace" lines.
#pragma once

#include "dbprobe_output.h"

#include <cstdint>
#include <map>
#include <string>

namespace dbprobe {

struct HostAnswers {
    std::string base;                           // -d, "" for none
    std::map<std::string, std::string> config;  // -c NAME=VALUE
    ProbeOutput* output = nullptr;
};

// The host stand-in's call handler; user is the HostAnswers.
void answerCallBack(intptr_t word1, intptr_t word2, void* record, void* user);

}  // namespace dbprobe
