// The message box for broken data. Every caller in the library ends the process with exit code -1 after it.
#pragma once

// The exit code of a process ended for broken data (seen by a parent as 255).
constexpr int kFatalExitCode = -1;

void FatalMessage(const char* title, const char* text);
// FatalMessage, then the end of the process with exitCode, its reason ("<title>: <text>") given to the host's
// writer of such reasons (platform::EndProcess).
[[noreturn]] void FatalMessageAndExit(const char* title, const char* text, int exitCode = kFatalExitCode);
// The same with a printf-style text.
[[noreturn]] void FatalMessageAndExitF(const char* title, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// "FATAL ERROR IN ZIP" for an archive whose directory cannot be read (empty, damaged, no file at all), by path.
[[noreturn]] void FatalArchiveDamage(const char* path);
// "Fatal Error" for a file (a collection item, a form) whose loading or running comes back to itself, by name.
[[noreturn]] void FatalSelfReference(const char* name);
