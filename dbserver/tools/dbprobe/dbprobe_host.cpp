// dbprobe's call-back answers (see dbprobe_host.h).
#include "dbprobe_host.h"

#include "dbrequest.h"

#include <sys/stat.h>

#include <cstring>

namespace dbprobe {

using namespace dbreq;

namespace {

// Answers call-backs by writing into the record that carried the question. answerCallBack picks
// the helper by the record's code, and kCbStatus becomes 0 for an answer and 1 for none.
void answerDatabase(const HostAnswers& host, Record r) {
    const char* sent = r.text(kCbDbName, kCbDbNameSize);
    std::string directory = sent != nullptr ? sent : "";
    // A relative name is put under the base: "data" with base "/srv" becomes "/srv/data".
    if (!host.base.empty() && !directory.empty() && directory[0] != '/') directory = host.base + "/" + directory;
    struct stat info {};
    // The answer adds a slash and a NUL, so the path must be at least two characters shorter than
    // the field.
    if (sent == nullptr || directory.empty() || stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        directory.size() + 1 >= kCbDbNameSize) {
        r.setI32(kCbStatus, 1);
        return;
    }
    r.setText(kCbDbName, kCbDbNameSize, (directory + "/").c_str());
    r.setI32(kCbStatus, 0);
}

void answerConfig(const HostAnswers& host, Record r) {
    const char* name = r.text(kCbVarName, kCbVarNameSize);
    // A record without a name is treated like an unknown variable: empty value, status 1.
    const auto it = name != nullptr ? host.config.find(name) : host.config.end();
    r.setText(kCbVarValue, kCbVarValueSize, it != host.config.end() ? it->second.c_str() : "");
    r.setI32(kCbStatus, it != host.config.end() ? 0 : 1);
}

}  // namespace

void answerCallBack(intptr_t, intptr_t, void* record, void* user) {
    if (record == nullptr) return;
    // The user pointer must be the HostAnswers given at registration; its type cannot be checked
    // here.
    const auto& host = *static_cast<const HostAnswers*>(user);
    Record r(static_cast<uint8_t*>(record));
    switch (r.i32(kCbCode)) {
        case kCbDatabase:
            answerDatabase(host, r);
            break;
        case kCbConfig:
            answerConfig(host, r);
            break;
        case kCbMessage: {
            const char* text = r.text(kCbText, kCbTextSize);
            // Without an output the message is dropped, yet still answered with 0.
            if (host.output != nullptr) host.output->diagnostic("trace", text != nullptr ? text : "");
            r.setI32(kCbStatus, 0);
            break;
        }
        default:
            r.setI32(kCbStatus, 1);
    }
}

}  // namespace dbprobe
