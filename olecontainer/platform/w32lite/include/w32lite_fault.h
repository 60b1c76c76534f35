// w32lite: structured faults.  Our bounds-checked readers raise Win32Fault
// with EXCEPTION_ACCESS_VIOLATION where Win32 would fault; guardedCall turns
// any other C++ exception into the code of a C++ exception (0xE06D7363), as
// a structured-exception handler sees it.  Real memory errors are not faults
// here: they are bugs, left for the sanitizers.
#pragma once

#include "w32lite_types.h"

#include <exception>
#include <utility>

inline constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
inline constexpr DWORD EXCEPTION_CPP_EXCEPTION = 0xE06D7363;

class Win32Fault : public std::exception {
public:
    explicit Win32Fault(DWORD code) : code_(code) {}
    DWORD code() const { return code_; }
    const char* what() const noexcept override { return "structured fault"; }

private:
    DWORD code_;
};

namespace w32lite {

// Runs f(); 0 when it returned, else the fault's code.
template <class F>
DWORD guardedCall(F&& f) {
    try {
        std::forward<F>(f)();
        return 0;
    } catch (const Win32Fault& fault) {
        return fault.code();
    } catch (...) {
        return EXCEPTION_CPP_EXCEPTION;
    }
}

}  // namespace w32lite
