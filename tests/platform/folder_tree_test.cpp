#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "TempDir.h"
#include "platform/folder_tree.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Another folder's files, which links in the program's folder point at.
struct Elsewhere {
    Elsewhere()
    {
        WriteFile(dir / "kept.txt", "kept");
        WriteFile(dir / "inner/deep.txt", "deep");
    }
    // A folder of the program's with a file, a folder holding a file, and links to this folder and its file.
    void LinkFrom(const std::string& folder) const
    {
        WriteFile(folder + "/Arcade.dat", "staged");
        WriteFile(folder + "/inner/x.txt", "x");
        fs::create_symlink(dir.path(), folder + "/folder-link");
        fs::create_symlink(dir / "kept.txt", folder + "/file-link");
    }
    void ExpectWhole() const
    {
        EXPECT_EQ(ReadFile(dir / "kept.txt"), "kept");
        EXPECT_EQ(ReadFile(dir / "inner/deep.txt"), "deep");
    }
    TempDir dir;
};

}  // namespace

// A tree with files, folders and links to another folder and its file goes whole; the links go as links and what
// they point at stays. A link in the tree's own place goes too, its folder kept.
TEST(RemoveFolderTree, RemovesTheTreeWithItsLinksAsLinks)
{
    TempDir library;
    Elsewhere elsewhere;
    elsewhere.LinkFrom(library / "Update");
    fs::create_symlink(elsewhere.dir.path(), library / "Linked");

    EXPECT_TRUE(platform::RemoveFolderTree(library / "Update"));
    EXPECT_TRUE(platform::RemoveFolderTree(library / "Linked/"));
    std::string stayed;
    EXPECT_FALSE(platform::RemoveFolderTree(library / "Missing/", &stayed));
    EXPECT_EQ(stayed, library / "Missing");
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(fs::is_empty(library.path()));
    elsewhere.ExpectWhole();
}

// A last name of "." or ".." names no entry of its folder: nothing is removed, the folder it leads to least of all.
TEST(RemoveFolderTree, ADotOrDotDotRemovesNothing)
{
    TempDir library;
    Elsewhere elsewhere;
    elsewhere.LinkFrom(library / "Update");
    for (const char* name : {"Update/.", "Update/..", "Update/./", "Update/../"}) {
        EXPECT_FALSE(platform::RemoveFolderTree(library / name)) << name;
        platform::RemoveFolderFiles(library / name);
    }
    EXPECT_EQ(ReadFile(library / "Update/Arcade.dat"), "staged");
    elsewhere.ExpectWhole();
}

// The files and links of a folder go, its folders stay; a link in the folder's own place goes as a link.
TEST(RemoveFolderFiles, RemovesFilesAndLinksButNotFoldersNorWhatLinksPointAt)
{
    TempDir library;
    Elsewhere elsewhere;
    elsewhere.LinkFrom(library / "Backup");
    fs::create_symlink(elsewhere.dir.path(), library / "Update");

    platform::RemoveFolderFiles(library / "Backup");
    platform::RemoveFolderFiles(library / "Update");
    EXPECT_EQ(ReadFile(library / "Backup/inner/x.txt"), "x");
    EXPECT_EQ(std::distance(fs::directory_iterator(library / "Backup"), {}), 1);
    EXPECT_FALSE(fs::exists(fs::symlink_status(library / "Update")));
    elsewhere.ExpectWhole();
}

bool IsText(std::string_view name) { return name.ends_with(".txt"); }

// The files it takes go at every depth of the folder, and nothing else: no other file, no folder, no link however it
// is named, nothing a link leads to, whether below the folder or on the way down to it.
TEST(RemoveFilesInTree, RemovesTheFilesItTakesAtEveryDepthAndFollowsNoLink)
{
    TempDir library;
    Elsewhere elsewhere;
    elsewhere.LinkFrom(library / "Cache");
    WriteFile(library / "Cache/top.txt", "left");
    fs::create_symlink(elsewhere.dir / "kept.txt", library / "Cache/link.txt");
    fs::create_symlink(elsewhere.dir.path(), library / "Linked");
    const fs::path started = fs::current_path();
    fs::current_path(library.path());
    EXPECT_TRUE(platform::RemoveFilesInTree("Cache", IsText));
    EXPECT_TRUE(platform::RemoveFilesInTree("Linked/inner", IsText));
    EXPECT_TRUE(platform::RemoveFilesInTree("Missing/Cache", IsText));
    fs::current_path(started);

    EXPECT_FALSE(fs::exists(library / "Cache/top.txt"));
    EXPECT_FALSE(fs::exists(library / "Cache/inner/x.txt"));
    EXPECT_TRUE(fs::is_directory(library / "Cache/inner"));
    EXPECT_EQ(ReadFile(library / "Cache/Arcade.dat"), "staged");
    EXPECT_TRUE(fs::is_symlink(library / "Cache/link.txt"));
    elsewhere.ExpectWhole();
}
