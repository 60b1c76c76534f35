// The linker tovrik: links application-language object files, object
// libraries and module interfaces into an application file. The program's
// main hands its argument vector to linkMain and its hooks to linkFatalError.
#pragma once

constexpr int LINK_EXIT_OK = 0;
constexpr int LINK_EXIT_ERROR = 1;

// Runs one link over the program's argument vector (argv[0] first); the exit
// code: 1 after a usage error or when any error was reported, else 0. Fatal
// errors end the program through linkFatalError.
int linkMain(int argc, char** argv);

// The fatal routine (also the file utilities' error hook): the error line
// when a text is given, "Fatal error: aborting", the application file closed
// and deleted, exit code 1.
[[noreturn]] void linkFatalError(const char* text);
