// vennatest.so: a tiny module for the host stand-in's own tests.  It keeps
// what the host handed it, refuses host versions above its limit, and calls
// a few host services from exports the tests (and zelhost) call.
#include "vennadok.h"

#include <cstdio>
#include <cstring>

extern "C" {

DLM_EXPORT int32_t vennatest_initializeCalls = 0;
DLM_EXPORT int32_t vennatest_maxHostVersion = 0x500;
DLM_EXPORT void* vennatest_moduleHandle = nullptr;
DLM_EXPORT intptr_t vennatest_callbackWords[2] = {0, 0};

DLM_EXPORT int initialize(intptr_t /*a1*/, intptr_t /*a2*/, void* moduleHandle, int32_t hostVersion) {
    ++vennatest_initializeCalls;
    vennatest_moduleHandle = moduleHandle;
    if (hostVersion > vennatest_maxHostVersion) {
        dlmSystem_displayError("vennatest initialize: version too new.");
        return -1;
    }
    return 0;
}

DLM_EXPORT int vennatest_answer(void) { return 42; }

DLM_EXPORT int vennatest_initializeCount(void) { return vennatest_initializeCalls; }

// The length of the module's own path as the host reports it (-1: none).
DLM_EXPORT int vennatest_pathLength(void) {
    const char* path = dlmSystem_getDLMPath(vennatest_moduleHandle);
    return path == nullptr ? -1 : static_cast<int>(std::strlen(path));
}

DLM_EXPORT const char* vennatest_path(void) { return dlmSystem_getDLMPath(vennatest_moduleHandle); }

// Sends a 588-byte call-back record with the given code and text and gives
// the status the host wrote; the host's answer text is copied to answer.
DLM_EXPORT int32_t vennatest_callBack(int32_t code, const char* text, char* answer, size_t size) {
    unsigned char record[588] = {};
    std::memcpy(record + 4, &code, sizeof code);
    const int32_t length = 576;
    std::memcpy(record + 8, &length, sizeof length);
    std::strncpy(reinterpret_cast<char*>(record + 12), text, 63);
    dlmSystem_callZelFunction(vennatest_callbackWords[0], vennatest_callbackWords[1], record);
    if (answer != nullptr && size > 0) {
        std::strncpy(answer, reinterpret_cast<const char*>(record + 76), size - 1);
        answer[size - 1] = '\0';
    }
    int32_t status = 0;
    std::memcpy(&status, record, sizeof status);
    return status;
}

// A zeroed reply block handed to the host, which frees it.
DLM_EXPORT void* vennatest_replyBlock(size_t size) { return dlmSystem_zelCalloc(1, size); }

DLM_EXPORT int vennatest_complain(void) {
    return std::fprintf(operSys_getStderr(), "vennatest: %s\n", "complaint");
}

}  // extern "C"
