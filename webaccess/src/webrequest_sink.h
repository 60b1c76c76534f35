// The data sink of a download: the body goes to a temporary file beside the
// local file, which replaces the local file only when the transfer
// succeeds, so a failed or stopped transfer keeps the previous copy.
#pragma once

#include <cstdio>
#include <string>

namespace pomerin {

class FileSink {
public:
    FileSink() = default;
    ~FileSink() { close(false); }
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    // Creates the temporary file for target; false when it cannot.
    bool open(const std::string& target);
    bool isOpen() const { return stream_ != nullptr; }
    bool write(const char* data, size_t size);
    // keep: the temporary file becomes the target; otherwise it is deleted.
    // False when keeping failed.
    bool close(bool keep);

private:
    std::FILE* stream_ = nullptr;
    std::string target_;
    std::string temp_;
};

}  // namespace pomerin
