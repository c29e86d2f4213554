/*
 * Shows a modal OK box about broken data and, in the exiting forms, ends the process afterwards.
 * The fixed-text and printf-style variants only build their text and pass it to
 * FatalMessageAndExit, which shows the box first and then hands the exit code and a one-line
 * reason to platform::EndProcess.
 */
#include "foundation/FatalMessage.h"

#include <cstdarg>
#include <string>

#include "foundation/HostWindow.h"
#include "platform/format_text.h"
#include "platform/process.h"
#include "platform/win32_desktop.h"
#include "platform/win32_message_box.h"
#include "platform/win32_window.h"

void FatalMessage(const char* title, const char* text)
{
    // The arrow cursor is set while the box is up and cleared once it is answered; MessageBoxA
    // blocks until then.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    ActivateDesktop();
    MessageBoxA(MessageOwnerWindow(), text, title, MB_OK);
    SetCursor(nullptr);
}

void FatalMessageAndExit(const char* title, const char* text, int exitCode)
{
    FatalMessage(title, text);
    // The host keeps the reason too (the game in its session log): the box is gone once answered.
    std::string reason = std::string(title) + ": " + text;
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
    platform::EndProcess(exitCode, reason.c_str());
}

void FatalArchiveDamage(const char* path)
{
    FatalMessageAndExitF("FATAL ERROR IN ZIP",
                         "There is something wrong with %s.  It may be an empty or damaged archive.", path);
}

void FatalSelfReference(const char* name)
{
    FatalMessageAndExitF("Fatal Error",
                         "Got stuck in an infinite loop while trying to load \"%s\".  This is usually caused by that "
                         "file refering to itself.  The actions in this file need to be re-scripted to go through a "
                         "canned object or relay or some other indirect method",
                         name);
}

void FatalMessageAndExitF(const char* title, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The text is formatted before va_end, and it stays in a std::string that lives until the
    // process ends.
    const std::string text = platform::FormatTextV(format, args);
    va_end(args);
    FatalMessageAndExit(title, text.c_str());
}
