// The hooks the tool library calls upward. Each program (and each test binary)
// defines all three once; the library only declares them.
#pragma once

struct PlatformDescriptor;

// Prints the text in the program's fatal-error form and ends the program.
[[noreturn]] void toolHook_fatalError(const char* text);

// Reports an error in the program's error form and counts it; returns.
void toolHook_reportError(const char* text);

// Called for the platform-table entry a program chose, with the rest of the
// option text after the platform's name; returns 0.
int toolHook_selectPlatform(const char* restOfOption, const PlatformDescriptor* platform);
