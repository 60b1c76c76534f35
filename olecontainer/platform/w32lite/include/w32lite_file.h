// w32lite: files.  Names of the form "c:\..." lie in the c-directory: the
// directory named by the environment variable BRAMHOLD_C_DIR, or else a
// private directory "bramhold-<uid>" in the temporary directory (made with
// mode 0700; refused when it is not a directory of ours closed to others).
// "NUL:" is /dev/null.  Other names are used as given, with '\' as '/'.
// Files are opened without following a symbolic link in the last component
// and created with mode 0600.
#pragma once

#include "w32lite_handle.h"

#include <optional>
#include <string>

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                   DWORD disposition, DWORD flags, HANDLE templateFile);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* written, void* overlapped);
BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* read, void* overlapped);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
BOOL DeleteFileA(LPCSTR name);

// The temporary directory: $TMPDIR with a trailing '/', else "/tmp/".  The
// length copied (without NUL); when it does not fit, the size needed (with
// NUL) and nothing copied.
DWORD GetTempPathA(DWORD size, LPSTR buffer);

namespace w32lite {

// The local path of a Win32 file name (see above), or nullopt with the
// error set (a c-directory that cannot be used, a ".." component).
std::optional<std::string> localPath(const char* name);

}  // namespace w32lite
