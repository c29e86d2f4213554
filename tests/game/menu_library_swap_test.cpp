// The swap of the menu library's files ended by SIGKILL at each of its file steps, in a child process, and the game
// started again: the library loads every time, it is the old edition or the new one, never a mix, and nothing of
// the update is left behind. The libraries are the stand-in library with a mark of their edition appended.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "DistDir.h"
#include "EmptyArchive.h"
#include "GP_MenuLibrary.h"
#include "TempDir.h"

namespace {

// The file step at which the process ends itself: 0 for none.
int killAtStep = 0;
int stepsTaken = 0;

void TakeStep()
{
    if (killAtStep != 0 && ++stepsTaken == killAtStep) ::raise(SIGKILL);
}

template <typename Function>
Function Real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// Every rename and unlink of the program is a step that can be the last.
extern "C" int rename(const char* from, const char* to) noexcept
{
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    TakeStep();
    return real(from, to);
}

extern "C" int unlink(const char* path) noexcept
{
    static const auto real = Real<int (*)(const char*)>("unlink");
    TakeStep();
    return real(path);
}

namespace {

namespace fs = std::filesystem;

enum class Edition {
    Old,
    New,
    Mixed
};

void PrintTo(Edition edition, std::ostream* out)
{
    *out << (edition == Edition::Old ? "the old edition" : edition == Edition::New ? "the new edition" : "a mix");
}

struct SwapCase {
    const char* name;
    bool withBlockedFile;  // a staged file whose place holds a folder: the move fails and the backup goes back
    bool newLibraryLoads;
    Edition whenWhole;  // the edition after a swap that ran to its end
};

void PrintTo(const SwapCase& c, std::ostream* out) { *out << c.name; }

class LibrarySwap : public ::testing::TestWithParam<SwapCase> {
protected:
    void SetUp() override
    {
        const std::string library =
            testsupport::ReadFile(std::string(VEL_FAKE_MENU_LIBRARY_DIR) + "/whole/TollarineArcade.so");
        ASSERT_FALSE(library.empty());
        // Bytes after the end of a shared object do not change how it loads.
        oldLibrary = library + "old edition";
        newLibrary = GetParam().newLibraryLoads ? library + "new edition"
                                                : "\x7f"
                                                  "ELF damaged in its download";
        folder = root / "TollarineArcade/";
    }

    // The library folder as the library leaves it when it asks for the swap: its files, the newer ones staged in
    // "Update/" and the current ones copied to "Backup/".
    void Install() const
    {
        fs::remove_all(folder);
        for (const std::string& where : {std::string(), std::string("Backup/")}) {
            testsupport::WriteFile(folder + where + "TollarineArcade.so", oldLibrary);
            testsupport::WriteFile(folder + where + "Arcade.dat", oldArcade);
        }
        testsupport::WriteFile(folder + "Update/TollarineArcade.so", newLibrary);
        testsupport::WriteFile(folder + "Update/Arcade.dat", newArcade);
        testsupport::WriteFile(folder + "Arcade/Cache/page.bin", "cached");
        if (!GetParam().withBlockedFile) return;
        testsupport::WriteFile(folder + "Update/Blocked", "cannot replace a folder");
        fs::create_directories(folder + "Blocked/inside");
    }

    void ResetBinding() const
    {
        TA_State = TA_Binding{};
        TA_State.libraryFolder = folder;
        TA_State.trialProgram = testsupport::DistDir() + "/VelmorineLibraryTrial";
        TA_State.identity = TA_Identity{60, "Velmorine", 4089, 1.0f, 0};
    }

    // The swap in a child process that ends itself at that step; its wait status.
    int SwapEndedAtStep(int step) const
    {
        const pid_t child = ::fork();
        if (child == 0) {
            ResetBinding();
            stepsTaken = 0;
            killAtStep = step;
            ::_exit(TA_ApplySystemUpdate() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    // The game's next start: the library loads, whatever the swap left.
    void StartAgain() const
    {
        ResetBinding();
        EXPECT_EQ(TA_LoadAtStartup(), TA_Ok) << TA_GetLastErrorText();
        TA_Unload();
        TA_State = TA_Binding{};
    }

    Edition Installed() const
    {
        const std::string library = testsupport::ReadFile(folder + "TollarineArcade.so");
        const std::string arcade = testsupport::ReadFile(folder + "Arcade.dat");
        if (library == oldLibrary && arcade == oldArcade) return Edition::Old;
        if (library == newLibrary && arcade == newArcade) return Edition::New;
        return Edition::Mixed;
    }

    // The journal, the staging folder and every temporary file of the swap.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> found;
        for (const char* name : {"Update.swap", "Update"})
            if (fs::exists(folder + name)) found.push_back(name);
        for (const std::string& name : testsupport::TemporariesOf(folder + "Update.swap")) found.push_back(name);
        for (const std::string& where : {std::string(), std::string("Backup/")})
            for (const auto& entry : fs::directory_iterator(folder + where))
                if (entry.path().extension() == ".restoring" || entry.path().extension() == ".new")
                    found.push_back(where + entry.path().filename().string());
        return found;
    }

    testsupport::TempDir root;
    std::string folder;
    std::string oldLibrary, newLibrary;
    const std::string oldArcade = EmptyArchive("arcade, first edition");
    const std::string newArcade = EmptyArchive("arcade, second edition");
};

// Ends the swap at every step in turn until it runs to its end; each time the next start must leave one whole
// edition and nothing of the update, and once a step has left the new edition in place, every later step must too.
TEST_P(LibrarySwap, EndedAtAnyStepTheNextStartLoadsOneWholeEdition)
{
    const SwapCase& c = GetParam();
    constexpr int kMostSteps = 200;
    int step = 1;
    bool newReached = false;
    for (; step < kMostSteps; ++step) {
        SCOPED_TRACE("ended at step " + std::to_string(step));
        Install();
        const int status = SwapEndedAtStep(step);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            break;
        }
        StartAgain();
        const Edition edition = Installed();
        EXPECT_NE(edition, Edition::Mixed);
        if (c.whenWhole == Edition::Old) {
            EXPECT_EQ(edition, Edition::Old);
        }
        if (newReached) {
            EXPECT_EQ(edition, Edition::New);
        }
        newReached = edition == Edition::New;
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
    EXPECT_GT(step, 3);
    EXPECT_LT(step, kMostSteps);
    EXPECT_EQ(Installed(), c.whenWhole);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(folder + "Arcade"));
}

INSTANTIATE_TEST_SUITE_P(Swaps, LibrarySwap,
                         ::testing::Values(SwapCase{"ANewEditionThatLoads", false, true, Edition::New},
                                           SwapCase{"AMoveThatFailsAndPutsTheBackupBack", true, true, Edition::Old},
                                           SwapCase{"ANewLibraryThatDoesNotLoad", false, false, Edition::Old}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
