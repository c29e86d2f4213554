/*
 * Builds the library's registry key names and shared folder paths from one root key and the
 * program files folder read from the machine's registry, and formats the library's version text.
 * The install folder falls back to a fixed default when that value is missing or too long. The
 * Arcade and channel folders are derived from the install folder, either by reading the registry
 * on each call or from an install folder the caller already holds.
 */
#include "front/LibraryFolders.h"

#include "foundation/LocalizedString.h"
#include "foundation/RegistryHelpers.h"

namespace {

LocalizedString VersionWord("Version", "As in \"Quib Demo VERSION 1.0 Build 345\"", 0);
LocalizedString BuildWord("Build", "As in \"Quib Demo Version 1.0 BUILD 345\"", 0);

// A function-local static, so the root string is built on first use, whatever order static objects
// are initialized in.
const CString& RootKey()
{
    static const CString root("SOFTWARE\\TollarineArcade\\");
    return root;
}

constexpr int kProgramFilesBufferSize = 260;

}  // namespace

CString GetRegistryRootKey() { return RootKey(); }

// Example: ID 12 gives the root key with "12" appended and no separator between them, since the
// root already ends in a backslash.
CString GetApplicationRegistryKey(int applicationID)
{
    CString key(RootKey());
    key.AppendInt(applicationID);
    return key;
}

CString GetProgramFilesFolder()
{
    CString folder;
    if (!RegReadMachineString("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", &folder))
        return CString();
    // The value is read into a buffer of 260 bytes: a longer one cannot be read, as the name cut to the buffer
    // would be another folder's.
    if (folder.GetLength() >= kProgramFilesBufferSize) return CString();
    return folder;
}

CString GetInstallFolder()
{
    CString folder = GetProgramFilesFolder();
    if (folder.IsEmpty()) folder = "C:\\Program Files";
    folder.Append("\\TollarineArcade");
    return folder;
}

CString GetArcadeFolder() { return ArcadeFolderIn(GetInstallFolder()); }

CString GetChannelFolder(int channel) { return ChannelFolderIn(GetInstallFolder(), channel); }

CString ArcadeFolderIn(const CString& installFolder)
{
    CString folder(installFolder);
    folder.Append("\\Arcade");
    return folder;
}

CString ChannelFolderIn(const CString& installFolder, int channel)
{
    CString folder(installFolder);
    folder.Append("\\Channels\\");
    folder.AppendInt(channel);
    return folder;
}

CString GetDLLVersionText()
{
    CString build;
    // The version text is built in two steps: first the build part ("1.0 Build 3" in English),
    // then that part after the product name and the localized word for Version.
    build.Format("%s %s %d", "1.0", BuildWord.GetText().GetText(), kLibraryBuildNumber);
    CString text;
    text.Format("%s %s %s", "Tollarine Arcade DLL", VersionWord.GetText().GetText(), build.GetText());
    return text;
}
