// Where the files of finished downloads came from: for each destination a web download control has filled, the
// address its transfer finally fetched from, after every redirect (HttpService::GetFinalURL). The library's update
// asks it of the archive it is about to unpack, which only a download of this run can have put there. The menu's
// thread's own.
#pragma once
#include <string>

#include "foundation/CString.h"

// The disk file of a library path named from the root, as downloads name their files; empty when there is none.
std::string AbsoluteDiskPath(const CString& path);

// The download into that absolute path came from the address; an empty one (not known) forgets any address kept
// for it.
void RecordDownloadOrigin(const std::string& path, const CString& url);

// The address the download into that library path came from, forgotten as it is told; false when none is known.
bool TakeDownloadOrigin(const CString& path, CString* url);
