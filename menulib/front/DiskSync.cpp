/*
 * Flushes the file's stream to disk; false without stream, open file or success.
 */
#include "front/DiskSync.h"

#include "foundation/CFile.h"

bool SyncFileToDisk(CFile& file)
{
    CFileBuf* stream = file.GetStream();
    return stream && stream->GetFile() && stream->FlushToDisk();
}
