// The game's side of the menu library: finding and loading it, binding its exports, starting it with the game's
// identity, guarding every call, driving a menu session frame by frame and applying the updates of its own
// files that it downloads. After an update that cannot be applied the library is unusable for the rest of the
// run and every wrapper answers with a safe default.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GP_MenuLibraryEditions.h"
#include "GP_MenuLibraryExports.h"
#include "platform/win32_module.h"

// Result codes the game adds to the library's own.
enum TA_ResultCode : int {
    TA_Ok = 0,
    TA_ErrLibraryNotLoaded = 3,
    TA_ErrExportMissing = 5,
    TA_ErrLibraryUnusable = 7,  // the library failed for the rest of the run: no session can be entered
};

struct TA_EntryPoints {
    tadll_GetDLLVersionAsString_t GetDLLVersionAsString = nullptr;
    tadll_GetDLLVersionAsInt_t GetDLLVersionAsInt = nullptr;
    tadll_Initialize_t Initialize = nullptr;
    tadll_ShutDown_t ShutDown = nullptr;
    tadll_EnterMenuSession_t EnterMenuSession = nullptr;
    tadll_IsTheMenuSessionComplete_t IsTheMenuSessionComplete = nullptr;
    tadll_DrawNextFrameIntoBuffer_t DrawNextFrameIntoBuffer = nullptr;
    tadll_GetNumberOfRectsToUpdate_t GetNumberOfRectsToUpdate = nullptr;
    tadll_GetUpdateRect_t GetUpdateRect = nullptr;
    tadll_HandleWindowsMessage_t HandleWindowsMessage = nullptr;
    tadll_SetPalette_t SetPalette = nullptr;
    tadll_GetValueAsString_t GetValueAsString = nullptr;
    tadll_GetValueAsInt_t GetValueAsInt = nullptr;
    tadll_GetValueAsFloat_t GetValueAsFloat = nullptr;
    tadll_IsASystemUpdateRequired_t IsASystemUpdateRequired = nullptr;
    tadll_GetLastErrorInformation_t GetLastErrorInformation = nullptr;
};

// The arguments of TA_Startup, kept to load the library again after an update.
struct TA_Identity {
    int applicationID = 0;
    std::string applicationName;
    int applicationNumber = 0;
    float value = 0.0f;
    std::int16_t debugBuild = 0;
};

struct TA_Binding {
    std::string libraryFolder;  // ends in "/"
    std::string trialProgram;   // the program that loads a library file on trial, beside the game's
    HMODULE module = nullptr;
    TA_EntryPoints entry;
    const char* ownErrorText = nullptr;
    std::string libraryErrorText;  // the library's own text of a failed start, kept after it is freed
    bool fileNotLoadable = false;  // the last load failed on the file itself: not loadable, or an export missing
    bool entered = false;
    bool unusable = false;
    bool updatePending = false;
    bool skipUpdateCheck = false;
    bool lastUpdateFailed = false;
    bool paletteSent = false;
    std::uint8_t savedPalette[768] = {};
    int savedWidth = 0;
    int savedHeight = 0;
    TA_Identity identity;
};

// The one binding of the process.
extern TA_Binding TA_State;

constexpr const char* TA_LibraryFolderName = "TollarineArcade/";
constexpr const char* TA_LibraryFileName = "TollarineArcade.so";
// The archive the library cannot start without: with the library file, what makes an edition of its files.
constexpr const char* TA_ArcadeArchiveName = "Arcade.dat";
inline constexpr const char* TA_EditionPair[] = {TA_LibraryFileName, TA_ArcadeArchiveName};

int TA_Startup(int applicationID, const char* applicationName, int applicationNumber, float value,
               std::int16_t debugBuild);
int TA_LoadLibrary(int applicationID, const char* applicationName, int applicationNumber, float value,
                   std::int16_t debugBuild);
// Never null.
const char* TA_GetLastErrorText();
int TA_EnterMenu(std::int16_t menuType, int width, int height);
bool TA_IsMenuComplete();
void TA_DrawNextFrame(void* buffer, int pitch, std::int16_t bufferMode, std::int16_t drawType);
int TA_GetRectCount();
void TA_GetRect(TA_UpdateRect& out, int index);
bool TA_ForwardMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void TA_SendPalette(const std::uint8_t* palette);
void TA_Unload();
void TA_CheckInitialized();

// The update of the library's files (paths end in "/"). False when no library is loaded after it: neither the new
// nor the old one starts, or the backup could not be put back whole (its record and journal then stay for the next
// start).
bool TA_ApplySystemUpdate();
// The start's load of the library: a swap that a game ended in the middle is judged by its record and finished (or
// rolled back) first, the update's leftovers are removed, and a library that does not load is put back from
// "Backup/" before the start gives up. The code of TA_LoadLibrary, or TA_ErrLibraryNotLoaded, with nothing loaded,
// when the folder holds neither edition whole and neither could be put in place.
int TA_LoadAtStartup();
// Why the staged update cannot be applied, or empty when it can: checked while the library still runs.
std::string TA_WhyUpdateCannotBeApplied();
// True for the name of a file the update moves into place: the library file or one of its archives ("*.dat", case
// ignored). Nothing else in "Update/" ever goes in: not a downloaded part archive, not a stray temporary.
bool TA_IsStagedFileName(const std::string& name);
// True for the name of a part archive the library downloads into "Update/" (".qxd", case ignored): none is a staged
// file (TA_IsStagedFileName), and every one is deleted before the swap; one whose delete fails stays in "Update/"
// and never reaches the library folder, where the library would read it as one of its archives.
bool TA_IsDownloadedArchive(const std::string& name);
// Why a staged file cannot take its place in the library folder, or empty when every one can: each is a readable
// non-empty file whose place is no folder, an archive ends in its end record, and the library file loads on trial.
std::string TA_WhyStagedFilesAreNotWhole();
// Why the folder ("Update/" or "Backup/" of the library folder) does not hold an edition whole by itself, or empty
// when it does: a library file and an "Arcade.dat", and every file of it whole as TA_WhyStagedFilesAreNotWhole asks.
// kind ("staged", "backed-up") names its files in the answer.
std::string TA_WhyEditionIsNotWhole(const std::string& folder, const char* kind);
// How the trial load of a library file ended.
enum class TA_Trial {
    Loaded,     // it loads with every export the game binds
    NotLoaded,  // it does not load, or lacks an export
    NoAnswer,   // no answer within the time a load may take: the trial was ended
    Quit,       // the desktop's quit came first: the trial was ended, and the quit waits for the game's loop
    NoProgram,  // the trial program could not be started (errno says why)
};
// Loads the library file on trial through the trial program (TA_Binding::trialProgram), in a fresh process, so that
// a file that does not load, or crashes or hangs while it loads, never touches the game.
TA_Trial TA_TryLibraryFile(const std::string& path);
// Copies the whole file at source into a new file at destination (where none may be) and waits until the disk holds
// it; null on success, else the step that failed ("open", "create", "read", "write", "sync", "close") with errno.
// A destination written in part is left for the caller to delete.
const char* TA_CopyWholeFile(const std::string& source, const std::string& destination);
// Renames each of the named files from source into destination (the folder synced after); stops at the first that
// does not go in, with the step said in the session log.
bool TA_MoveFolderFiles(const std::string& destination, const std::string& source,
                        const std::vector<std::string>& names);
// Deletes the folder and everything below it; a symbolic link, at path or below, goes as a link and its target stays.
bool TA_DeleteFolderTree(const std::string& path);
bool TA_DeleteFile(const std::string& path);
// Deletes the files of the folder whose names pass the test, each failure said in the session log (naming the step of
// the update it was taken for, when given); a folder that is a symbolic link is left alone.
void TA_DeleteFilesWhere(const std::string& folder, const std::function<bool(const std::string& name)>& test,
                         const char* step = nullptr);
bool TA_DeleteLibraryFile(const char* name);
void TA_ShowReinstallMessage();
