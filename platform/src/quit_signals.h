// The desktop's requests to quit: SIGTERM, SIGINT and SIGHUP. The handler only notes the signal and writes a byte
// to a pipe (both async-signal-safe), so that a loop asleep in poll wakes up. The loops that wait for the user (the
// message queue, the dialogs, the message boxes) serve the note: every listener is told once, and the program ends
// the way its user would end it, saving what it saves.
#pragma once

namespace platform {

// Installs the handlers, once; a signal the program was started with ignored (nohup) stays ignored. SDL is kept
// from installing its own, which would turn only two of the three into its quit event.
void ListenForQuitSignals();
// Readable while a quit signal waits to be served; -1 before ListenForQuitSignals.
int QuitSignalDescriptor();

using QuitListener = void (*)();
// Each listener is called, in the order added, when a quit signal is served.
void AddQuitListener(QuitListener listener);
// Calls the listeners when a quit signal came since the last time; whether one had.
bool ServeQuitSignal();
// The program's own word that the desktop is ending it, served as a quit signal is; safe in a signal or an Xlib
// error handler.
void AskToQuit();

}  // namespace platform
