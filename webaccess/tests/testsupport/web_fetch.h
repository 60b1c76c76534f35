// Running one request through the module's exports to its end, as the
// host does: begin, poll the progress, finish.
#pragma once

#include "pomerin.h"

#include <cstdint>
#include <string>
#include <vector>

namespace webtest {

struct Outcome {
    bool begun = false;      // the begin call returned a job
    int32_t state = 0;       // 7 or 8 (0 when it did not end in time)
    int32_t result = 0;      // of webDlm_getUrlFinish
    int32_t received = 0;
    int32_t expected = 0;
    uint32_t lastModified = 0;
    std::vector<int32_t> states;  // every state seen, in order
    double seconds = 0;      // from begin to the end
};

struct Request {
    Request(std::string u, std::string f = {}, std::string m = "GET", std::string c = {}, uint32_t ims = 0,
            int stopAfter = -1)
        : url(std::move(u)), file(std::move(f)), method(std::move(m)), credentials(std::move(c)),
          ifModifiedSince(ims), stopAfterMs(stopAfter) {}
    std::string url;
    std::string file;         // local file, or empty
    std::string method;
    std::string credentials;  // empty: none
    uint32_t ifModifiedSince;
    int stopAfterMs;          // >= 0: calls webDlm_stopBrowser this long after the begin
};

// Waits (up to 30 s) for the job to end.
Outcome fetch(const Request& request);

}  // namespace webtest
