// Making written files outlast a power cut: a file's bytes reach the disk before the file is renamed into place or
// handed on, and its folder's entries after the rename.
#pragma once

class CFile;

// Writes the open disk file's buffered bytes out and waits until the disk holds them; false when any could not be
// written (a full disk shows here, where a close would hide it). The folder's entries: platform::SyncFolderOf.
bool SyncFileToDisk(CFile& file);
