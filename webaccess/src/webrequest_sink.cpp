// The download sink: temporary file, write, rename or delete.
#include "webrequest_sink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace pomerin {

bool FileSink::open(const std::string& target) {
    close(false);
    struct stat st;
    if (stat(target.c_str(), &st) == 0) chmod(target.c_str(), st.st_mode | S_IWUSR);  // no longer read-only
    std::string pattern = target + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    fchmod(fd, 0644);
    stream_ = fdopen(fd, "wb");
    if (!stream_) {
        ::close(fd);
        unlink(name.data());
        return false;
    }
    target_ = target;
    temp_ = name.data();
    return true;
}

bool FileSink::write(const char* data, size_t size) {
    return stream_ && std::fwrite(data, 1, size, stream_) == size;
}

bool FileSink::close(bool keep) {
    if (!stream_) return !keep;
    bool ok = std::fclose(stream_) == 0;
    stream_ = nullptr;
    ok = ok && keep && std::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!ok) unlink(temp_.c_str());
    return ok;
}

}  // namespace pomerin
