/*
 * Writes the run's session log, sending text to standard error when the file is missing or refuses
 * it. Open chooses between appending and starting the file anew by its size, registers the log
 * globally and for platform notices, and writes the opening block. The destructor writes the
 * closing block and unregisters the log.
 */
#include "GP_Log.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/debug_output.h"
#include "platform/files.h"
#include "platform/win32_time.h"

CGP_Log* GP_SessionLog = nullptr;

void GP_LogWrite(const char* text)
{
    if (GP_SessionLog) GP_SessionLog->Write(text);
}

void GP_LogNotice(const std::string& line)
{
    const std::string text = line + "\n";
    std::fputs(text.c_str(), stderr);
    // Uses WriteToFile rather than Write, so a failed file write does not print the line to
    // standard error a second time.
    if (GP_SessionLog) GP_SessionLog->WriteToFile(text.c_str());
}

CGP_Log::CGP_Log(const char* path) : path(path ? path : "") {}

CGP_Log::~CGP_Log()
{
    if (opened) WriteBlock("END SESSION");
    stream.reset();
    if (GP_SessionLog == this) GP_SessionLog = nullptr;
}

void CGP_Log::Open()
{
    long size = -1;
    if (const platform::UniqueFile existing = platform::OpenUniqueFile(path, "rb")) {
        if (std::fseek(existing.get(), 0, SEEK_END) == 0) size = std::ftell(existing.get());
    }
    // A missing file gives size -1 and is started anew; a 600000-byte file is truncated, while a
    // 1000-byte one is appended to.
    stream = platform::OpenUniqueFile(path, size >= 0 && size < RecreateSize ? "a" : "w");
    if (!stream)
        std::fprintf(stderr, "The session log %s cannot be opened (%s); its lines follow here.\n", path.c_str(),
                     std::strerror(errno));
    opened = true;
    GP_SessionLog = this;
    // The menu library's notices are the run's too.
    platform::SetNoticeLog([](const char* text) {
        if (GP_SessionLog) GP_SessionLog->WriteToFile(text);
    });
    WriteBlock("BEGIN SESSION");
}

void CGP_Log::Write(const char* text)
{
    if (opened && text && !WriteToFile(text)) std::fputs(text, stderr);
}

bool CGP_Log::WriteToFile(const char* text)
{
    return stream && text && std::fputs(text, stream.get()) >= 0 && std::fflush(stream.get()) == 0;
}

void CGP_Log::WriteBlock(const char* heading)
{
    // The heading and the local time sit between two lines of 57 dashes.
    const std::string dashes(57, '-');
    const std::string block = dashes + "\n" + heading + ": " + platform::LocalDateTimeText(true) + "\n" + dashes + "\n";
    Write(block.c_str());
}
