// The swap of the menu library's files, its restore and the start that finishes either, with each of their file
// calls failed in turn (EIO, ENOSPC, EACCES), and the game killed at each of them; then the game starts again on a
// sound disk. Every time the library that start loads is the old edition or the new one, never a mix, and nothing of
// the update is left; a library the faulted run itself loaded stood beside its own edition's files; and a run the
// fault changed says in the session log why. The libraries are the stand-in library with a mark of their edition
// appended.
//
// The sweep kills the game by making no file call from the chosen one on, in this process: the files stay as a kill
// there leaves them, and the start after it sees nothing but the files. (A forked child killed at each call cost ten
// times as much under AddressSanitizer.) That this is so is checked against real kills, in a forked child, at every
// call of a swap that puts its backup back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "DistDir.h"
#include "EmptyArchive.h"
#include "FileCallFaults.h"
#include "GP_MenuLibrary.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FileCall;
using testsupport::FileCallFault;
using testsupport::FileCallPlan;

enum class Edition {
    Old,
    New,
    Mixed
};

const char* NameOf(Edition edition)
{
    return edition == Edition::Old ? "the old edition" : edition == Edition::New ? "the new edition" : "a mix";
}

void PrintTo(Edition edition, std::ostream* out) { *out << NameOf(edition); }

enum class Operation {
    Swap,   // the running game applies the update
    Start,  // the game starts
};

struct Scenario {
    const char* name;
    Operation operation = Operation::Swap;
    bool newLibraryLoads = true;
    bool blockedArchive = false;  // a staged archive whose place holds a folder: the move fails, the backup goes back
    std::optional<FileCallPlan> brokenOff{};  // for a start: where the swap before it ended
    bool damagedInPlace = false;              // for a start: nothing staged, and the library file damaged on the disk
    std::vector<FileCallFault> given{};       // faults of every run, before the one the table adds
    Edition whenWhole = Edition::Old;         // the edition after a run without the table's fault
};

// What a run of the operation in a child process came to.
enum RunEnd : int {
    kLoaded = 10,            // a library loaded beside its own edition's files
    kNothingLoaded = 11,     // none loaded, and it said so
    kLoadedBesideAMix = 12,  // a library loaded beside files of the other edition
};

struct Outcome {
    bool killed = false;
    int end = 0;
    Edition edition = Edition::Mixed;  // what the folder held when the run ended
    std::string log;                   // what the run wrote to the session log and the terminal
};

class LibrarySwapFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakeLibrary = testsupport::ReadFile(std::string(VEL_FAKE_MENU_LIBRARY_DIR) + "/whole/TollarineArcade.so");
        ASSERT_FALSE(fakeLibrary.empty());
        folder = root / "TollarineArcade/";
        prepared = root / "prepared/";
    }

    // The library folder as the library leaves it when it asks for the swap: its files, the newer ones staged in
    // "Update/" and the current ones copied to "Backup/".
    void Install(const Scenario& s)
    {
        // Bytes after the end of a shared object do not change how it loads.
        oldLibrary = fakeLibrary + "old edition";
        newLibrary = s.newLibraryLoads ? fakeLibrary + "new edition"
                                       : "\x7f"
                                         "ELF damaged in its download";
        fs::remove_all(folder);
        for (const std::string& where : {std::string(), std::string("Backup/")}) {
            testsupport::WriteFile(folder + where + "TollarineArcade.so", oldLibrary);
            testsupport::WriteFile(folder + where + "Arcade.dat", oldArcade);
        }
        testsupport::WriteFile(folder + "Update/TollarineArcade.so", newLibrary);
        testsupport::WriteFile(folder + "Update/Arcade.dat", newArcade);
        testsupport::WriteFile(folder + "Arcade/Cache/page.bin", "cached");
        if (s.blockedArchive) {
            // Its name comes after the others': they are moved in before it fails, and the restore puts both back.
            testsupport::WriteFile(folder + "Update/Voices.dat", EmptyArchive("cannot replace a folder"));
            fs::create_directories(folder + "Voices.dat/inside");
        }
        if (!s.damagedInPlace) return;
        fs::remove_all(folder + "Update");
        testsupport::WriteFile(folder + "TollarineArcade.so",
                               "\x7f"
                               "ELF damaged on the disk");
    }

    void ResetBinding() const
    {
        TA_State = TA_Binding{};
        TA_State.libraryFolder = folder;
        TA_State.trialProgram = testsupport::DistDir() + "/VelmorineLibraryTrial";
        TA_State.identity = TA_Identity{60, "Velmorine", 4089, 1.0f, 0};
    }

    Edition Installed() const
    {
        const std::string library = testsupport::ReadFile(folder + "TollarineArcade.so");
        const std::string arcade = testsupport::ReadFile(folder + "Arcade.dat");
        if (library == oldLibrary && arcade == oldArcade) return Edition::Old;
        if (library == newLibrary && arcade == newArcade) return Edition::New;
        return Edition::Mixed;
    }

    // The operation (true when it leaves a library loaded) in this process, with the binding a start makes, under the
    // plan; the counts of its calls go to counts when asked for. The library it loaded goes after it.
    Outcome RunHere(Operation operation, const FileCallPlan& plan,
                    std::array<int, testsupport::kFileCallKinds>* counts = nullptr) const
    {
        ResetBinding();
        testing::internal::CaptureStderr();
        testsupport::ArmFileCalls(plan);
        const bool loaded = Operate(operation);
        testsupport::DisarmFileCalls();
        if (counts) *counts = testsupport::FileCallsCounted();
        Outcome outcome;
        outcome.log = testing::internal::GetCapturedStderr();
        outcome.edition = Installed();
        outcome.end = !loaded ? kNothingLoaded : outcome.edition == Edition::Mixed ? kLoadedBesideAMix : kLoaded;
        if (TA_State.module) TA_Unload();
        TA_State = TA_Binding{};
        return outcome;
    }
    static bool Operate(Operation operation)
    {
        return operation == Operation::Swap ? TA_ApplySystemUpdate() : TA_LoadAtStartup() == TA_Ok;
    }

    // The operation in a child process under the plan, which may end it: with the binding as this process has it.
    Outcome RunInChild(const std::function<bool()>& operation, const FileCallPlan& plan) const
    {
        const std::string logPath = root / "run.log";
        const pid_t child = ::fork();
        if (child == 0) {
            std::freopen(logPath.c_str(), "w", stderr);
            std::setvbuf(stderr, nullptr, _IONBF, 0);  // what a killed run said is kept
            testsupport::ArmFileCalls(plan);
            const bool loaded = operation();
            testsupport::DisarmFileCalls();
            ::_exit(!loaded ? kNothingLoaded : Installed() == Edition::Mixed ? kLoadedBesideAMix : kLoaded);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        Outcome outcome;
        outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        outcome.end = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.edition = Installed();
        outcome.log = testsupport::ReadFile(logPath);
        return outcome;
    }
    Outcome RunInChild(Operation operation, const FileCallPlan& plan) const
    {
        return RunInChild(
            [this, operation] {
                ResetBinding();
                return Operate(operation);
            },
            plan);
    }

    // The game's next start on a sound disk: what it loads, or why it breaks the rule.
    std::string StartAgain(Edition* loaded) const
    {
        ResetBinding();
        testing::internal::CaptureStderr();
        const int code = TA_LoadAtStartup();
        testing::internal::GetCapturedStderr();
        std::string broken;
        if (code != TA_Ok) broken = std::string("the next start loads nothing: ") + TA_GetLastErrorText();
        *loaded = Installed();
        if (code == TA_Ok && *loaded == Edition::Mixed) broken = "the next start loads a mix";
        TA_Unload();
        TA_State = TA_Binding{};
        const std::vector<std::string> left = Leftovers();
        if (broken.empty() && !left.empty()) broken = "the next start leaves " + left.front();
        return broken;
    }

    // Everything in the library folder: each entry's name, kind and, for a file, its size and a hash of its bytes.
    // A temporary file's name is taken without the process and count that make it the writer's own.
    std::string FolderState() const
    {
        static const std::regex writersOwn(R"(\.tmp\.[0-9]+\.[0-9]+)");
        std::vector<std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            std::string line = std::regex_replace(fs::relative(entry.path(), folder).string(), writersOwn, ".tmp");
            if (entry.is_symlink()) {
                line += " link";
            } else if (entry.is_directory()) {
                line += " folder";
            } else {
                const std::string bytes = testsupport::ReadFile(entry.path().string());
                line += " " + std::to_string(bytes.size()) + " " + std::to_string(std::hash<std::string>{}(bytes));
            }
            entries.push_back(line);
        }
        std::sort(entries.begin(), entries.end());
        std::string state;
        for (const std::string& line : entries) state += line + "\n";
        return state;
    }

    // The next start, once for each state of the folder a run leaves: a start sees nothing but the files.
    std::string StartAgainOnce(Edition* loaded)
    {
        const auto [known, added] = startsSeen.try_emplace(FolderState());
        if (added) known->second.first = StartAgain(&known->second.second);
        *loaded = known->second.second;
        return known->second.first;
    }

    // The journal, the record, the staging folder and every temporary file of the swap.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> found;
        for (const char* name : {"Update.swap", "Update.editions", "Update"})
            if (fs::exists(folder + name)) found.push_back(name);
        for (const char* file : {"Update.swap", "Update.editions"})
            for (const std::string& name : testsupport::TemporariesOf(folder + file)) found.push_back(name);
        for (const std::string& where : {std::string(), std::string("Backup/")})
            for (const auto& entry : fs::directory_iterator(folder + where))
                if (entry.path().extension() == ".restoring" || entry.path().extension() == ".new")
                    found.push_back(where + entry.path().filename().string());
        return found;
    }

    // The folder the operation starts from, kept aside so that each run starts from a copy of it.
    void Prepare(const Scenario& s)
    {
        Install(s);
        if (s.brokenOff) {
            const Outcome brokenOff = RunInChild(Operation::Swap, *s.brokenOff);
            ASSERT_TRUE(brokenOff.killed) << s.name;
        }
        ASSERT_EQ(Installed(), s.operation == Operation::Start ? Edition::Mixed : Edition::Old) << s.name;
        fs::remove_all(prepared);
        fs::copy(folder, prepared, fs::copy_options::recursive);
    }
    void FromPrepared() const
    {
        fs::remove_all(folder);
        fs::copy(prepared, folder, fs::copy_options::recursive);
    }

    // False where no start may keep the new edition: its library does not load, or a file of it cannot go in.
    static bool NewEditionCanBeWhole(const Scenario& s) { return s.newLibraryLoads && !s.blockedArchive; }

    // Each fault point of the scenario in turn: every call of every kind failed with each error, and the process
    // killed at every call. Returns the points that broke the rule, each with why.
    std::vector<std::string> Sweep(const Scenario& s)
    {
        startsSeen.clear();
        Prepare(s);
        std::array<int, testsupport::kFileCallKinds> counts{};
        FromPrepared();
        const Outcome clean = RunHere(s.operation, FileCallPlan{s.given}, &counts);

        Edition afterClean = Edition::Mixed;
        const std::string cleanBroken = StartAgain(&afterClean);
        EXPECT_EQ(cleanBroken, "") << s.name;
        EXPECT_EQ(afterClean, s.whenWhole) << s.name;

        std::vector<std::string> broken;
        int all = 0;
        const auto tryPoint = [&](const std::string& point, const FileCallPlan& plan, bool killing) {
            FromPrepared();
            const Outcome outcome = RunHere(s.operation, plan);
            std::string why;
            if (outcome.end == kLoadedBesideAMix)
                why = "the run loads a library beside a mix";
            else if (outcome.end != kLoaded && outcome.end != kNothingLoaded)
                why = "the run ends in no known way";
            Edition next = Edition::Mixed;
            if (why.empty()) why = StartAgainOnce(&next);
            if (why.empty() && !NewEditionCanBeWhole(s) && next != Edition::Old)
                why = "the next start loads the new library and archive, though their edition cannot be whole";
            const bool changed = outcome.end != clean.end || outcome.edition != clean.edition;
            if (why.empty() && !killing && changed &&
                outcome.log.find(std::strerror(plan.faults.back().error)) == std::string::npos)
                why = "the run changed with nothing said in the log";
            ++points;
            if (!why.empty()) {
                ++brokenPoints;
                broken.push_back(std::string(s.name) + ", " + point + ": " + why);
            }
            return std::make_pair(next, why.empty());
        };
        for (const FileCall call : testsupport::kFileCalls) {
            const int made = counts[static_cast<std::size_t>(call)];
            all += made;
            for (int number = 1; number <= made; ++number)
                for (const int error : {EIO, ENOSPC, EACCES}) {
                    FileCallPlan plan{s.given};
                    plan.faults.push_back(FileCallFault{call, number, error});
                    tryPoint(std::string(testsupport::FileCallName(call)) + " " + std::to_string(number) + " " +
                                 std::strerror(error),
                             plan, false);
                }
        }
        // Killed at each call: no call made from it on. (The run itself goes on, on a disk that refuses every call,
        // and must not load a library beside a mix either.) Once a kill has left the new edition in place, a later
        // one must leave it too.
        bool newReached = false;
        for (int call = 1; call <= all; ++call) {
            const std::string point = "killed at call " + std::to_string(call) + " (no call made from it on)";
            const auto [next, held] = tryPoint(point, FileCallPlan{s.given, 0, call}, true);
            if (held && newReached && next != Edition::New && NewEditionCanBeWhole(s)) {
                ++brokenPoints;
                broken.push_back(std::string(s.name) + ", " + point +
                                 ": the new edition was in place after an earlier kill, and is not now");
            }
            newReached = newReached || next == Edition::New;
        }
        return broken;
    }

    // Every scenario swept; fails with the points that broke the rule, and tells how many held.
    void SweepAll(const std::vector<Scenario>& scenarios)
    {
        std::vector<std::string> broken;
        points = brokenPoints = 0;
        for (const Scenario& s : scenarios) {
            const std::vector<std::string> found = Sweep(s);
            broken.insert(broken.end(), found.begin(), found.end());
        }
        std::cout << "[ fault points ] " << points << " tried, " << points - brokenPoints << " held\n";
        std::ostringstream first;
        for (std::size_t i = 0; i < broken.size() && i < 40; ++i) first << broken[i] << "\n";
        EXPECT_TRUE(broken.empty()) << brokenPoints << " of " << points << " fault points broke the rule:\n"
                                    << first.str();
    }

    // Hundreds of runs, each of which syncs files: on a disk in memory where there is one, where a sync costs nothing.
    testsupport::TempDir root{testsupport::MemoryDiskOrTemp()};
    std::string folder, prepared;
    std::string fakeLibrary, oldLibrary, newLibrary;
    const std::string oldArcade = EmptyArchive("arcade, first edition");
    const std::string newArcade = EmptyArchive("arcade, second edition");
    int points = 0, brokenPoints = 0;
    // What the next start made of each state of the folder: why it broke the rule (or nothing), and what it loaded.
    std::map<std::string, std::pair<std::string, Edition>> startsSeen;
};

// Where the swap before a start ended: killed between its two moves, or between the two copies of its restore.
const FileCallPlan kBetweenTheMoves{{FileCallFault{FileCall::Rename, 2, testsupport::kKillHere, "/Update/"}}};
const FileCallPlan kInTheRestore{{FileCallFault{FileCall::Rename, 2, testsupport::kKillHere, ".restoring"}}};

// The restore's journal cannot note "restoring": its second whole-file write fails.
const FileCallFault kRestoringNotNoted{FileCall::Create, 2, EIO, "Update.swap.tmp"};

TEST_F(LibrarySwapFaults, EveryFailedOrKilledCallOfTheSwapLeavesOneWholeEdition)
{
    SweepAll({
        {.name = "a new edition that loads", .whenWhole = Edition::New},
        {.name = "a move that fails", .blockedArchive = true},
        {.name = "a new library that does not load", .newLibraryLoads = false},
    });
}

// A restore whose journal still says "moving in", with a second fault anywhere after it.
TEST_F(LibrarySwapFaults, ASecondFaultInTheRestoreLeavesOneWholeEdition)
{
    SweepAll({
        {.name = "a restore after a move that fails", .blockedArchive = true, .given = {kRestoringNotNoted}},
    });
}

// The start after a swap that was killed between its two moves, after one killed in its restore, and after a
// library file was damaged on the disk (the start puts the backup back).
TEST_F(LibrarySwapFaults, EveryFailedOrKilledCallOfTheStartsFinishingLeavesOneWholeEdition)
{
    SweepAll({
        {.name = "a start after a swap killed between its moves",
         .operation = Operation::Start,
         .brokenOff = kBetweenTheMoves,
         .whenWhole = Edition::New},
        {.name = "a start after a restore killed half way",
         .operation = Operation::Start,
         .newLibraryLoads = false,
         .brokenOff = kInTheRestore},
        {.name = "a start on a damaged library file", .operation = Operation::Start, .damagedInPlace = true},
    });
}

// A run that makes no file call from one on leaves the files as a real kill there does, in a forked child: at every
// call of a start that puts the backup back after a restore killed half way (a journal written, files copied into
// place, the folder synced, the staged files deleted, the journal and the record deleted).
TEST_F(LibrarySwapFaults, ARunThatStopsLeavesTheFilesAsAKillThere)
{
    const Scenario s{.name = "a start after a restore killed half way",
                     .operation = Operation::Start,
                     .newLibraryLoads = false,
                     .brokenOff = kInTheRestore};
    Prepare(s);
    FromPrepared();
    RunHere(s.operation, FileCallPlan{});
    const int calls = testsupport::AllFileCallsCounted();
    EXPECT_GT(calls, 15);
    for (int call = 1; call <= calls; ++call) {
        SCOPED_TRACE("at call " + std::to_string(call));
        FromPrepared();
        EXPECT_TRUE(RunInChild(s.operation, FileCallPlan{{}, call}).killed);
        const std::string killed = FolderState();
        FromPrepared();
        RunHere(s.operation, FileCallPlan{{}, 0, call});
        EXPECT_EQ(FolderState(), killed);
    }
}

// The frame after the library asked for its update, in a running game: the update is checked, the library
// unloaded, the downloaded part archives deleted and the swap made.
bool ApplyTheRequestedUpdate()
{
    TA_DrawNextFrame(nullptr, 0, 2, 0);
    return !TA_State.unusable && TA_State.module;
}

// A downloaded part archive whose delete fails stays out of the library folder: at the swap, and at the start after
// a swap killed between its moves. The failed delete is said.
TEST_F(LibrarySwapFaults, APartArchiveWhoseDeleteFailsNeverReachesTheLibraryFolder)
{
    const FileCallFault deleteRefused{FileCall::Unlink, 1, EACCES, "Update/Arcade.qxd"};
    const FileCallFault killedBetweenTheMoves{FileCall::Rename, 2, testsupport::kKillHere, "/Update/"};
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed between the moves" : "a swap to its end");
        Install({.name = "a part archive that stays"});
        ResetBinding();
        ASSERT_EQ(TA_LoadAtStartup(), TA_Ok);
        // Staged while the library runs, as it stages its downloads.
        testsupport::WriteFile(folder + "Update/TollarineArcade.so", newLibrary);
        testsupport::WriteFile(folder + "Update/Arcade.dat", newArcade);
        testsupport::WriteFile(folder + "Update/Arcade.qxd", "a part archive");
        TA_State.updatePending = true;
        FileCallPlan plan{{deleteRefused}};
        if (killed) plan.faults.push_back(killedBetweenTheMoves);
        const Outcome outcome = RunInChild(ApplyTheRequestedUpdate, plan);
        TA_Unload();
        EXPECT_EQ(outcome.killed, killed) << outcome.log;
        EXPECT_NE(outcome.log.find("Update/Arcade.qxd could not be deleted (delete: Permission denied)"),
                  std::string::npos)
            << outcome.log;
        EXPECT_FALSE(fs::exists(folder + "Arcade.qxd"));
        Edition next = Edition::Mixed;
        EXPECT_EQ(StartAgain(&next), "");
        EXPECT_EQ(next, Edition::New);
        EXPECT_FALSE(fs::exists(folder + "Arcade.qxd"));
    }
}

}  // namespace
