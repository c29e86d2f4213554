// The player's working folder beside an installed game: links to the tree, the player's own copy of the library's
// folder, the session log in the state folder, and what a later start keeps, mends or makes again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "PlayerFolder.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

// Any missing parent folders are made first, so a fixture can place a file deep in a tree that
// does not exist yet. The stream is binary, so the text lands byte for byte, and it is a
// temporary, so it is closed before the next statement.
void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Reads the whole file through its stream buffer in binary, so the text comes back byte for byte,
// as Write put it.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What preparing the folder for those places says of them; empty where it took them.
std::string RefusalOf(const launcher::PlayerPlaces& places)
{
    // Only PlayerFolderError is caught, so any other exception still fails the test that called
    // this.
    try {
        launcher::PreparePlayerFolder(places);
    } catch (const launcher::PlayerFolderError& error) {
        return error.what();
    }
    return "";
}

// Each test gets a fresh temporary root holding the three places: the installed tree, the player's
// game folder and the state folder. SetUp fills only the tree, so the game and state folders start
// out absent.
class PlayerFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A top-level program, a file inside a folder that is linked whole, and the library folder
        // whose files the player is given copies of.
        Write(places.installedTree / "Velmorine", "program");
        Write(places.installedTree / "RESOURCE/Demo.tdf", "pack");
        Write(places.installedTree / "TollarineArcade/TollarineArcade.so", "library");
        Write(places.installedTree / "TollarineArcade/Arcade.dat", "archive");
        // Installed read-only, as a system's tree is to its players.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(places.installedTree))
            if (entry.is_regular_file()) fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read);
    }

    // Path of a name inside the player's game folder, where the links and copies are expected.
    fs::path Game(const std::string& name) const { return places.gameFolder / name; }

    testsupport::TempDir root;
    // Declared after root, so root already exists when these paths are built from it.
    launcher::PlayerPlaces places{root.path() / "installed", root.path() / "home/Game", root.path() / "home/state"};
};

TEST_F(PlayerFolder, AFirstStartLinksTheTreeCopiesTheLibraryAndKeepsTheLogInTheStateFolder)
{
    // A single call on an empty home must build everything checked below, including the state
    // folder itself.
    launcher::PreparePlayerFolder(places);
    EXPECT_EQ(fs::read_symlink(Game("Velmorine")), places.installedTree / "Velmorine");
    EXPECT_EQ(fs::read_symlink(Game("RESOURCE")), places.installedTree / "RESOURCE");
    EXPECT_EQ(fs::read_symlink(Game("Exception.log")), places.stateFolder / "Exception.log");
    EXPECT_TRUE(fs::is_directory(places.stateFolder));
    // ASSERT stops the test here: if the library folder were a link, the reads below would go
    // through to the installed tree and prove nothing about a copy.
    ASSERT_FALSE(fs::is_symlink(Game("TollarineArcade")));
    EXPECT_EQ(Read(Game("TollarineArcade/Arcade.dat")), "archive");
    // SetUp left the installed files readable only, so a write bit here shows the copy got
    // permissions of its own rather than the tree's.
    const fs::perms copied = fs::status(Game("TollarineArcade/TollarineArcade.so")).permissions();
    EXPECT_NE(copied & fs::perms::owner_write, fs::perms::none) << "the library updates its own copy";
}

// Each way a link can be found at a later start, and what the start leaves there.
TEST_F(PlayerFolder, ALaterStartMendsLinksAndKeepsThePlayersOwnFiles)
{
    // The first preparation gives the first case a correctly linked program to spoil.
    launcher::PreparePlayerFolder(places);
    struct Case {
        const char* name;
        // Damages the program's entry in one way; the root lets a case make link targets outside
        // the game folder.
        void (*spoil)(const fs::path& link, const fs::path& root);
        // Whether the next start should leave a link to the tree there, or keep what the player
        // put there.
        bool linkedToTree;
    };
    const Case cases[] = {
        {"missing", [](const fs::path& link, const fs::path&) { fs::remove(link); }, true},
        {"broken",
         [](const fs::path& link, const fs::path& root) {
             fs::remove(link);
             fs::create_symlink(root / "gone", link);
         },
         true},
        {"pointing elsewhere",
         [](const fs::path& link, const fs::path& root) {
             fs::remove(link);
             Write(root / "elsewhere", "other");
             fs::create_symlink(root / "elsewhere", link);
         },
         true},
        {"replaced by the player's own file",
         [](const fs::path& link, const fs::path&) {
             fs::remove(link);
             Write(link, "mine");
         },
         false},
    };
    // The cases share one folder. Each ends by removing the program entry, so the next spoil
    // starts from nothing, and fs::remove on an absent path just returns false.
    for (const Case& c : cases) {
        c.spoil(Game("Velmorine"), root.path());
        // A file of the player's own beside the link, which no start may touch, whatever state the
        // link is in.
        Write(Game("Players.cdf"), "players");
        launcher::PreparePlayerFolder(places);
        EXPECT_EQ(fs::is_symlink(Game("Velmorine")), c.linkedToTree) << c.name;
        // Reading through the entry checks the target as well: a link to the tree reads the
        // installed program, and a kept file still reads the player's text.
        EXPECT_EQ(Read(Game("Velmorine")), c.linkedToTree ? "program" : "mine") << c.name;
        EXPECT_EQ(Read(Game("Players.cdf")), "players") << c.name;
        fs::remove(Game("Velmorine"));
    }
}

TEST_F(PlayerFolder, ThePlayersLibraryCopyStaysUntilTheInstalledOneChanges)
{
    launcher::PreparePlayerFolder(places);
    // Stands for the library rewriting its own copy in the player's folder between starts.
    Write(Game("TollarineArcade/Arcade.dat"), "updated by the library");
    launcher::PreparePlayerFolder(places);
    EXPECT_EQ(Read(Game("TollarineArcade/Arcade.dat")), "updated by the library");

    // The installed file is read-only from SetUp, so the owner's write bit is added before a new
    // install's content can be written over it.
    fs::permissions(places.installedTree / "TollarineArcade/Arcade.dat", fs::perms::owner_write, fs::perm_options::add);
    Write(places.installedTree / "TollarineArcade/Arcade.dat", "a new install's archive");
    launcher::PreparePlayerFolder(places);
    EXPECT_EQ(Read(Game("TollarineArcade/Arcade.dat")), "a new install's archive");
}

TEST_F(PlayerFolder, ACopyLeftAsideByACrashDuringTheSwapIsPutBack)
{
    launcher::PreparePlayerFolder(places);
    Write(Game("TollarineArcade/Arcade.dat"), "updated by the library");
    // Leaves the player's copy only under the aside name, as a crash between moving the copy aside
    // and putting the new one in place would.
    fs::rename(Game("TollarineArcade"), Game("TollarineArcade.old"));
    launcher::PreparePlayerFolder(places);
    EXPECT_EQ(Read(Game("TollarineArcade/Arcade.dat")), "updated by the library");
    // Once the copy is back in place, nothing is left under the aside name.
    EXPECT_FALSE(fs::exists(Game("TollarineArcade.old")));
}

TEST_F(PlayerFolder, AFolderThatCannotBeMadeOrAMissingInstallIsToldByName)
{
    // An empty file stands where a parent folder would have to be made, so making the game folder
    // below it must fail.
    Write(root.path() / "home-is-a-file", "");
    launcher::PlayerPlaces unwritable = places;
    unwritable.gameFolder = root.path() / "home-is-a-file/Game";
    const std::string underAFile = RefusalOf(unwritable);
    // Only the folder's path is looked for in the message, not the wording around it. If nothing
    // was thrown, RefusalOf gives an empty string and the find fails.
    EXPECT_NE(underAFile.find(unwritable.gameFolder.string()), std::string::npos)
        << "a folder under a file: " << underAFile;
    launcher::PlayerPlaces uninstalled = places;
    uninstalled.installedTree = root.path() / "nowhere";
    const std::string missing = RefusalOf(uninstalled);
    // A missing install is judged by the advice in the message rather than by a path.
    EXPECT_NE(missing.find("install it again"), std::string::npos) << "a missing install: " << missing;
}

}  // namespace
