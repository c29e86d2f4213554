// The session log "Exception.log": one per run, framed by BEGIN SESSION and END SESSION blocks. When the file
// cannot be opened (a read-only folder, a full disk), what it would hold goes to standard error instead, so a run
// that cannot start still says why.
#pragma once
#include <string>

#include "platform/unique_file.h"

class CGP_Log {
public:
    explicit CGP_Log(const char* path);
    CGP_Log(const CGP_Log&) = delete;
    CGP_Log& operator=(const CGP_Log&) = delete;
    // Writes the closing block and closes the file.
    virtual ~CGP_Log();

    // Appends to the file while it is under 512001 bytes, else starts it anew; makes this the run's log (the
    // platform's notices included) and writes the opening block. A file that cannot be opened is named on standard error, which takes its lines.
    void Open();
    // Writes the text as it stands and flushes at once; does nothing before Open. A text the file does not take
    // goes to standard error.
    void Write(const char* text);
    // Writes the text into the file only: false when there is no open file or it does not take the text.
    bool WriteToFile(const char* text);

    static constexpr long RecreateSize = 512001;

private:
    void WriteBlock(const char* heading);

    platform::UniqueFile stream;
    std::string path;
    bool opened = false;
};

// The log of the run, set by CGP_Log::Open; null before.
extern CGP_Log* GP_SessionLog;

// Writes to the run's log when there is one.
void GP_LogWrite(const char* text);

// For what the player must hear of even without looking into the log (a save that failed): writes the line to the
// run's log and to standard error, once where the log itself goes there.
void GP_LogNotice(const std::string& line);
