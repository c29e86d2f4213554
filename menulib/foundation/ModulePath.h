// The library's own module file: the host program's file unless an override names the library's file.
#pragma once

// The room for a module's path and its terminating zero: the longest path the platform opens (PATH_MAX).
constexpr int kModulePathRoom = 4096;

// The override when set, else the host program's file. False when there is none, or when it does not fit
// (a path cut short would name another file or folder).
bool GetModulePath(char* buffer, int size);
void SetModulePathOverride(const char* path);
// GetModulePath cut after its last '\\' (or, when there is none, its last '/').
bool GetModuleFolder(char* buffer, int size);
// Makes the module's folder the current folder.
bool ChangeToModuleFolder();
