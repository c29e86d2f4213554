// The library started in a test's folder of its own, with its archive, beside the shared install folders of its
// Arcade pair and of its channel: the ground of the tests of the update of the library's files.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "InProcessLibrary.h"
#include "UpdateArchives.h"

namespace fronttest {

using Names = std::vector<std::string>;

// The sorted names of the files of a folder (a link counts as what it points at).
inline Names FilesIn(const std::string& folder)
{
    Names names;
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(folder, missing))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class LibraryUpdate : public InProcessLibrary {
protected:
    void SetUp() override
    {
        InProcessLibrary::SetUp();
        InstallArchive();
        ASSERT_EQ(Start(), TA_ERROR_CODE_NONE) << GetAPIState().lastErrorText;
        fs::current_path(folder);
        shared = root / "Program Files/TollarineArcade/Arcade/";
        channel = root / ("Program Files/TollarineArcade/Channels/" + std::to_string(GetArcadeState().ChannelID) + "/");
    }

    void ShareArcade(int version, const std::string& library = "shared library") const
    {
        WriteArchive(shared + "Arcade.dat", {{"Resources/Arcade.version.txt", VersionRecord(version)}});
        testsupport::WriteFile(shared + "TollarineArcade.so", library);
    }
    void ShareChannel(int version, const std::string& padding = "") const
    {
        WriteArchive(channel + "Channel.dat",
                     {{"Resources/Channel.version.txt", VersionRecord(version)}, {"Padding.bin", padding}});
    }
    // The library file of the folder as a small file of its own (the test's module is already loaded).
    void UseSmallLibraryFile() const
    {
        fs::remove(LibraryPath());
        testsupport::WriteFile(LibraryPath(), "local library");
    }

    std::string shared;
    std::string channel;
};

}  // namespace fronttest
