/*
 * Binds the game to the menu library through one process-wide TA_State. TA_Startup records where
 * the library lives and the identity it starts with. TA_LoadLibrary loads the file, binds every
 * export and starts it, and the remaining TA_ wrappers forward to the bound entry points only
 * after checking that the library is usable and bound. TA_DrawNextFrame drives each frame and
 * watches for the library asking to update itself. The update is applied at the start of the next
 * frame, after which the menu is entered again with the saved size and palette. Once
 * TA_State.unusable is set, the wrappers return fixed answers instead of calling the library.
 */
#include "GP_MenuLibrary.h"

#include "GP_WindowProc.h"

#include <cstring>
#include <filesystem>
#include <iterator>

#include "GP_Log.h"
#include "GP_MenuLibraryTrialProgram.h"
#include "platform/win32_desktop.h"
#include "platform/win32_message_box.h"

TA_Binding TA_State;

namespace {

constexpr std::size_t kExportCount = std::size(TA_Exports);

constexpr const char* kNotLoadedText =
    "The TollarineArcade.so file could not be loaded. If could be corrupted or in the wrong location. The correct "
    "location is within the \"TollarineArcade\" subfolder which should be in the same folder as the application's "
    "exe file.";
constexpr const char* kUnrecoverableText =
    "Tollarine Arcade has encountered an unrecoverable error and cannot link to the dll. The application must be "
    "reinstalled.";
constexpr const char* kNoInformationText = "Extended error information is not available for the last error.";

template <typename Function>
Function As(FARPROC found)
{
    return reinterpret_cast<Function>(found);
}

// Copies the looked-up addresses into the entry points by position: index i holds the address of
// TA_Exports[i], so the indices here must follow the order of that table, or an entry point would
// get another export's address under its own type.
void AssignEntryPoints(const FARPROC (&found)[kExportCount])
{
    TA_EntryPoints& e = TA_State.entry;
    e.GetDLLVersionAsString = As<tadll_GetDLLVersionAsString_t>(found[0]);
    e.GetDLLVersionAsInt = As<tadll_GetDLLVersionAsInt_t>(found[1]);
    e.Initialize = As<tadll_Initialize_t>(found[2]);
    e.ShutDown = As<tadll_ShutDown_t>(found[3]);
    e.EnterMenuSession = As<tadll_EnterMenuSession_t>(found[4]);
    e.IsTheMenuSessionComplete = As<tadll_IsTheMenuSessionComplete_t>(found[5]);
    e.DrawNextFrameIntoBuffer = As<tadll_DrawNextFrameIntoBuffer_t>(found[6]);
    e.GetNumberOfRectsToUpdate = As<tadll_GetNumberOfRectsToUpdate_t>(found[7]);
    e.GetUpdateRect = As<tadll_GetUpdateRect_t>(found[8]);
    e.HandleWindowsMessage = As<tadll_HandleWindowsMessage_t>(found[9]);
    e.SetPalette = As<tadll_SetPalette_t>(found[10]);
    e.GetValueAsString = As<tadll_GetValueAsString_t>(found[11]);
    e.GetValueAsInt = As<tadll_GetValueAsInt_t>(found[12]);
    e.GetValueAsFloat = As<tadll_GetValueAsFloat_t>(found[13]);
    e.IsASystemUpdateRequired = As<tadll_IsASystemUpdateRequired_t>(found[14]);
    e.GetLastErrorInformation = As<tadll_GetLastErrorInformation_t>(found[15]);
}

// Frees the library; nothing of it stays reachable.
void FreeTheLibrary()
{
    if (TA_State.module) FreeLibrary(TA_State.module);
    TA_State.module = nullptr;
    // Clearing every entry point sends each wrapper down its null-check fallback once the library
    // is gone.
    TA_State.entry = TA_EntryPoints{};
}

// Binds every export in order; the first one missing names the failure.
int BindExports()
{
    // Addresses are gathered here first, so TA_State.entry is filled only when every export is
    // found and stays empty after a miss.
    FARPROC found[kExportCount] = {};
    for (std::size_t i = 0; i < kExportCount; ++i) {
        found[i] = GetProcAddress(TA_State.module, TA_Exports[i].name);
        if (found[i]) continue;
        // A miss frees the library at once and reports it with the table's own text for that
        // export; TA_LoadLibrary returns this code with fileNotLoadable still true.
        FreeTheLibrary();
        TA_State.ownErrorText = TA_Exports[i].missingText;
        return TA_ErrExportMissing;
    }
    AssignEntryPoints(found);
    return TA_Ok;
}

// Keeps the library's explanation of a failed start in the game's own storage before the library goes.
void KeepLibraryErrorText()
{
    const char* text = TA_State.entry.GetLastErrorInformation ? TA_State.entry.GetLastErrorInformation() : nullptr;
    if (!text) return;
    // The text is copied because its memory belongs to the library, which FreeTheLibrary releases
    // next; ownErrorText then points into this copy and stays valid until libraryErrorText
    // changes.
    TA_State.libraryErrorText = text;
    TA_State.ownErrorText = TA_State.libraryErrorText.c_str();
}

std::string FolderOf(const std::string& path)
{
    const std::size_t cut = path.find_last_of("/\\");
    // Keeps the trailing separator, so a name can be appended directly: C:\Games\vel.exe gives
    // C:\Games\, and a path without any separator gives an empty folder.
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace

int TA_Startup(int applicationID, const char* applicationName, int applicationNumber, float value,
               std::int16_t debugBuild)
{
    // Clears the error text and palette flag left by any earlier use of the binding before
    // loading.
    TA_State.ownErrorText = nullptr;
    TA_State.paletteSent = false;
    char programPath[4096] = {};
    GetModuleFileNameA(nullptr, programPath, sizeof programPath);
    // Both paths are built beside the running program, not from the current folder: for a program
    // at C:\Games\vel.exe the library folder is C:\Games\TollarineArcade/.
    TA_State.libraryFolder = FolderOf(programPath) + TA_LibraryFolderName;
    TA_State.trialProgram = FolderOf(programPath) + TA_TrialProgramName;
    TA_State.identity.applicationID = applicationID;
    // A null name leaves the previously kept name in place.
    if (applicationName) TA_State.identity.applicationName = applicationName;
    TA_State.identity.value = value;
    TA_State.identity.debugBuild = debugBuild;
    TA_State.identity.applicationNumber = applicationNumber;
    // The identity is kept so the library can be started again with the same arguments after an
    // update; TA_LoadAtStartup does the load itself.
    return TA_LoadAtStartup();
}

int TA_LoadLibrary(int applicationID, const char* applicationName, int applicationNumber, float value,
                   std::int16_t debugBuild)
{
    // Marked entered before anything can fail, so the wrappers' usage check stays quiet even when
    // the load fails.
    TA_State.entered = true;
    // Stays true unless the file loads and every export binds; a failure inside Initialize
    // afterwards leaves it false.
    TA_State.fileNotLoadable = true;
    // The hook is installed even when the load fails; TA_ForwardMessage then answers false because
    // its entry point is null.
    GP_SetLibraryMessageHook(TA_ForwardMessage);  // the window procedure asks the library first
    TA_State.module = LoadLibraryA((TA_State.libraryFolder + TA_LibraryFileName).c_str());
    if (!TA_State.module) {
        TA_State.entry = TA_EntryPoints{};
        TA_State.ownErrorText = kNotLoadedText;
        return TA_ErrLibraryNotLoaded;
    }
    if (const int bound = BindExports(); bound != TA_Ok) return bound;
    TA_State.fileNotLoadable = false;
    TA_State.entry.GetDLLVersionAsString();
    TA_State.entry.GetDLLVersionAsInt();
    const int result = TA_State.entry.Initialize(applicationID, applicationName, applicationNumber, value, debugBuild,
                                                 TA_InterfaceVersion);
    // Only the low 16 bits decide: when they are zero the library stays loaded; otherwise its
    // explanation is kept and it is freed. Either way the whole result goes back to the caller.
    if ((result & 0xFFFF) == 0) return result;
    KeepLibraryErrorText();
    FreeTheLibrary();
    return result;
}

void TA_CheckInitialized()
{
    // Only warns: the calling wrapper goes on either way, and its own null checks decide what
    // happens.
    if (TA_State.entered) return;
    MessageBoxA(GetDesktopWindow(), "Must call TA_Initialize before any other API function.",
                "Error In TollarineArcade API Usage", MB_OK);
}

void TA_Unload()
{
    TA_CheckInitialized();
    if (TA_State.unusable) return;
    if (TA_State.entry.ShutDown) TA_State.entry.ShutDown();
    FreeTheLibrary();
}

const char* TA_GetLastErrorText()
{
    TA_CheckInitialized();
    // Answers in this order: the fixed unusable text, then an error the game set itself, then the
    // library's live text, then a fixed fallback, so the result is never null.
    if (TA_State.unusable) return kUnrecoverableText;
    if (TA_State.ownErrorText) return TA_State.ownErrorText;
    const char* text = TA_State.entry.GetLastErrorInformation ? TA_State.entry.GetLastErrorInformation() : nullptr;
    return text ? text : kNoInformationText;
}

int TA_EnterMenu(std::int16_t menuType, int width, int height)
{
    // Clears the last error first, so any error reported afterwards comes from this call.
    TA_State.ownErrorText = nullptr;
    TA_CheckInitialized();
    if (TA_State.unusable) {
        TA_ShowReinstallMessage();
        return TA_ErrLibraryUnusable;
    }
    // The size is saved before the loaded check, so the update path can enter the menu again with
    // this size even when this attempt fails.
    TA_State.savedWidth = width;
    TA_State.savedHeight = height;
    if (!TA_State.entry.EnterMenuSession) {
        TA_State.ownErrorText = kNotLoadedText;
        return TA_ErrLibraryNotLoaded;
    }
    return TA_State.entry.EnterMenuSession(menuType, width, height);
}

bool TA_IsMenuComplete()
{
    TA_CheckInitialized();
    // With no usable library the session counts as complete, so a caller waiting on it stops.
    // While an update waits for the next frame it counts as running, so the caller keeps drawing
    // and the update gets applied.
    if (TA_State.unusable || !TA_State.entry.IsTheMenuSessionComplete) return true;
    if (TA_State.updatePending) return false;
    return TA_State.entry.IsTheMenuSessionComplete() != 0;
}

int TA_GetRectCount()
{
    TA_CheckInitialized();
    if (TA_State.unusable || !TA_State.entry.GetNumberOfRectsToUpdate) return 0;
    return TA_State.entry.GetNumberOfRectsToUpdate();
}

void TA_GetRect(TA_UpdateRect& out, int index)
{
    TA_CheckInitialized();
    if (TA_State.unusable || !TA_State.entry.GetUpdateRect) {
        out = TA_UpdateRect{0, 0, 1, 1};
        return;
    }
    out = TA_State.entry.GetUpdateRect(index);
}

bool TA_ForwardMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TA_CheckInitialized();
    // False lets the window procedure handle the message itself. Messages are also kept from the
    // library between its update request and the next frame.
    if (TA_State.unusable || TA_State.updatePending || !TA_State.entry.HandleWindowsMessage) return false;
    return TA_State.entry.HandleWindowsMessage(window, message, wParam, lParam) != 0;
}

void TA_SendPalette(const std::uint8_t* palette)
{
    TA_CheckInitialized();
    if (TA_State.unusable || !palette) return;
    // Copies sizeof savedPalette (768) bytes, so the palette passed must hold at least that many;
    // this copy is what ApplyRequestedUpdate sends to a reloaded library.
    std::memcpy(TA_State.savedPalette, palette, sizeof TA_State.savedPalette);
    TA_State.paletteSent = true;
    if (TA_State.entry.SetPalette) TA_State.entry.SetPalette(palette);
}

namespace {

// Every downloaded part archive in the staging folder, not only the ones the update names: the check before the swap
// passes them all by. One whose delete fails is said, and stays in "Update/": the swap never moves it in.
void DeleteDownloadedArchives()
{
    TA_DeleteFilesWhere(TA_State.libraryFolder + "Update/", TA_IsDownloadedArchive,
                        "deleting the downloaded part archives before anything moves");
}

// The update the library asked for, in the frame after it asked: checked while the library still runs, then
// swapped in, and the menu entered again either way. False when the library has become unusable.
bool ApplyRequestedUpdate()
{
    const std::string refusal = TA_WhyUpdateCannotBeApplied();
    // A refusal removes the whole staged folder and keeps the running library; the two flags set
    // here reach the library with the next drawn frame.
    if (!refusal.empty()) {
        GP_LogNotice("The arcade's update is not applied: " + refusal + ". The arcade goes on with the files it had.");
        TA_DeleteFolderTree(TA_State.libraryFolder + "Update");
        TA_State.skipUpdateCheck = true;
        TA_State.lastUpdateFailed = true;
    } else {
        // The old library is shut down and freed before its files are swapped, and the downloaded
        // archives are deleted before TA_ApplySystemUpdate moves anything.
        TA_Unload();
        DeleteDownloadedArchives();
        if (!TA_ApplySystemUpdate()) {
            // With no library loaded after the swap, unusable is set and the menu is not entered
            // again.
            TA_State.unusable = true;
            TA_ShowReinstallMessage();
            return false;
        }
        // A reloaded library starts without the palette, so the saved one is sent again if one was
        // sent before.
        if (TA_State.paletteSent) TA_SendPalette(TA_State.savedPalette);
    }
    // Entered again on both paths, with the size given to the last TA_EnterMenu.
    TA_EnterMenu(1, TA_State.savedWidth, TA_State.savedHeight);
    return true;
}

}  // namespace

void TA_DrawNextFrame(void* buffer, int pitch, std::int16_t bufferMode, std::int16_t drawType)
{
    TA_CheckInitialized();
    if (TA_State.unusable) return;
    // An update requested in an earlier frame is handled before drawing. The flag is cleared first
    // so that a failed apply is not retried every frame.
    if (TA_State.updatePending) {
        TA_State.updatePending = false;
        if (!ApplyRequestedUpdate()) return;
    }
    if (!TA_State.entry.DrawNextFrameIntoBuffer) return;
    TA_State.entry.DrawNextFrameIntoBuffer(buffer, pitch, bufferMode, drawType, TA_State.skipUpdateCheck,
                                           TA_State.lastUpdateFailed);
    // Cleared right after drawing, so a failed update is reported to the library in exactly one
    // frame.
    TA_State.lastUpdateFailed = false;
    // A request is only noted here; the swap waits for the next call, so this frame is drawn
    // entirely by the old library.
    if (TA_State.entry.IsASystemUpdateRequired && TA_State.entry.IsASystemUpdateRequired()) {
        TA_State.skipUpdateCheck = false;
        TA_State.updatePending = true;
    }
}

void TA_ShowReinstallMessage()
{
    MessageBoxA(GetDesktopWindow(),
                "The application has become corrupted and cannot go on. Please reinstall the application.",
                "Application Error", MB_OK);
}
