// w32lite: the Win32 stand-in's basic types, results and error codes, under
// Win32's names and numbers.
#pragma once

#include <cstddef>
#include <cstdint>

using DWORD = uint32_t;
using BOOL = int32_t;
using LONG = int32_t;
using UINT = uint32_t;
using SIZE_T = size_t;
using LPCSTR = const char*;
using LPSTR = char*;

// Security descriptors are not supported: callers pass null.
struct SECURITY_ATTRIBUTES;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Error codes GetLastError gives.
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_WRITE_FAULT = 29;
inline constexpr DWORD ERROR_READ_FAULT = 30;
inline constexpr DWORD ERROR_FILE_EXISTS = 80;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_INVALID_NAME = 123;
inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;

// The calling thread's last error (thread-local, as in Win32).
DWORD GetLastError();
void SetLastError(DWORD code);
// The calling thread's identifier.
DWORD GetCurrentThreadId();
