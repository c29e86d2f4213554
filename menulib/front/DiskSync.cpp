#include "front/DiskSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "foundation/CFile.h"

bool SyncFileToDisk(CFile& file)
{
    std::FILE* stream = file.GetStream() ? file.GetStream()->GetFile() : nullptr;
    return stream && std::fflush(stream) == 0 && ::fsync(::fileno(stream)) == 0;
}

void SyncFolderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
