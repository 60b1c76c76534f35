// One dbprobe session over a loaded module: directives and statements turned
// into request records, the answers printed, and the host-heap blocks of
// each request freed as the host frees them.
#pragma once

#include "dbprobe_capture.h"
#include "dbprobe_output.h"
#include "dbprobe_script.h"
#include "dbrequest.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dbprobe {

class ProbeSession {
public:
    using ProcessRequest = int (*)(void*);
    ProbeSession(ProcessRequest process, ProbeOutput& output, PrintfCapture& capture, bool lengths)
        : process_(process), out_(output), capture_(capture), lengths_(lengths) {}

    // Runs one item; false, with a message in error, for a usage error.
    bool run(const ScriptItem& item, std::string& error);
    // Sends DS_Terminate unless a script did, printing nothing.
    void finish();
    // True when any request answered a status other than 0, 1 and 4081.
    bool anyFailed() const { return failed_; }

private:
    bool directive(const DirectiveWords& d, std::string& error);
    void statement(const std::string& text);
    // Sends a request and prints its answer with print(record, status);
    // sql (or null) goes in a host block at 28.  The status word.
    template <class Print>
    int32_t request(dbreq::Record r, int32_t service, const std::string* sql, Print print);
    void finalLine(dbreq::Record r);
    void statusLine(dbreq::Record r);
    int32_t openCursor(const std::string& text, int32_t& cursor);
    int32_t fetch(int32_t cursor);
    // The directives of DS_AdditionalRequest (dbprobe_additional.cpp);
    // false when name is none of them.
    bool additional(const DirectiveWords& d, bool& ok, std::string& error);
    // Sends one sub-code block; print as for request().
    int32_t subCode(std::vector<uint8_t>& block, const std::function<void(dbreq::Record, int32_t)>& print);
    int32_t nextRow();

    ProcessRequest process_;
    ProbeOutput& out_;
    PrintfCapture& capture_;
    bool lengths_;
    // The QueryRow the module fills for the running simple query, and
    // whether its first row comes with a description.
    std::array<uint8_t, dbreq::kQueryRowSize> queryRow_{};
    bool describeNext_ = false;
    bool terminated_ = false;
    bool failed_ = false;
};

}  // namespace dbprobe
