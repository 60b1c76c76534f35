// w32lite: modules and their exports.  "name.dll" is the shared library
// "libname.so" or "name.so" already loaded in the process.  An export whose
// Win32 name differs here is looked up under its name on this machine: the
// host library's "printf" (its console printer) is "hostConsole_printf".
#pragma once

#include "w32lite_types.h"

using HMODULE = void*;
using HINSTANCE = void*;
using FARPROC = void (*)();

// A loaded module by file name (null: the program), or null.
HMODULE GetModuleHandleA(LPCSTR name);
// An export of a module, or null with ERROR_PROC_NOT_FOUND.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
