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
#include "FileFaults.h"
#include "GP_MenuLibrary.h"
#include "GP_MenuLibraryJudgement.h"
#include "TempDir.h"
#include "platform/sealed_text.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FileCall;
using testsupport::FileCallFault;
using testsupport::FileCallPlan;

enum class Edition {
    Old,
    New,
    Third,  // whole, and neither of the swap's: put in the folder by hand
    Mixed
};

const char* NameOf(Edition edition)
{
    constexpr const char* kNames[] = {"the old edition", "the new edition", "a third edition", "a mix"};
    return kNames[static_cast<int>(edition)];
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
    std::string errorText;             // why nothing loaded, when nothing did
};

class LibrarySwapFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakeLibrary = testsupport::ReadFile(std::string(VEL_FAKE_MENU_LIBRARY_DIR) + "/whole/TollarineArcade.so");
        ASSERT_FALSE(fakeLibrary.empty());
        thirdLibrary = fakeLibrary + "third edition";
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
        if (library == thirdLibrary && arcade == thirdArcade) return Edition::Third;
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
        if (!loaded) outcome.errorText = TA_GetLastErrorText();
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
    const std::string thirdArcade = EmptyArchive("arcade, third edition");
    std::string thirdLibrary;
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

// ---- A record of the swap's editions that does not prove itself

// Where a swap of the library and its archive ends, and the edition it leaves in place: killed before its first move
// (the journal notes "moving in"), between its two moves, and after its last (before the staging folder goes).
struct KillPoint {
    const char* name;
    FileCallPlan plan;
    Edition leaves;
};
const KillPoint kSwapKillPoints[] = {
    {"killed before the first move",
     {{FileCallFault{FileCall::Rename, 1, testsupport::kKillHere, "/Update/"}}},
     Edition::Old},
    {"killed between the moves", kBetweenTheMoves, Edition::Mixed},
    {"killed after the last move", {{FileCallFault{FileCall::Rmdir, 1, testsupport::kKillHere}}}, Edition::New},
};

// The lines of the text, each with its end ('\n'; a last line without one as it is).
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1);
        lines.push_back(text.substr(at, end + 1 - at));
        at = end + 1;
    }
    return lines;
}

std::string FirstLines(const std::vector<std::string>& lines, std::size_t count)
{
    std::string joined;
    for (std::size_t i = 0; i < count; ++i) joined += lines[i];
    return joined;
}

// A record line's fields: "<edition> <size> <crc> <name>" or "<edition> absent <name>".
std::vector<std::string> FieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}

std::string LineOf(const std::vector<std::string>& fields)
{
    std::string line;
    for (const std::string& field : fields) line += (line.empty() ? "" : " ") + field;
    return line + "\n";
}

// The record's own lines, each as the change makes it (a line it returns empty goes), sealed again as a hand edit
// that knows the seal would.
std::string Resealed(const std::string& written, const std::function<std::string(const std::string& line)>& change)
{
    std::string lines;
    for (const std::string& line : LinesOf(platform::UnsealText(written).value_or(written))) lines += change(line);
    return platform::SealText(lines);
}

bool IsFileLine(const std::string& line, const char* edition)
{
    return line.starts_with(std::string(edition) + " ") && FieldsOf(line).size() == 4;
}

// The file lines of the edition ("new", "old", or both for null) with a size one more and a CRC one bit off.
std::function<std::string(const std::string&)> Lying(const char* edition, bool size, bool crc)
{
    return [=](const std::string& line) {
        if (!(edition ? IsFileLine(line, edition) : IsFileLine(line, "new") || IsFileLine(line, "old"))) return line;
        std::vector<std::string> fields = FieldsOf(line);
        if (size) fields[1] = std::to_string(std::stoull(fields[1]) + 1);
        char flipped[9] = {};
        std::snprintf(flipped, sizeof flipped, "%08lx", std::stoul(fields[2], nullptr, 16) ^ 1);
        if (crc) fields[2] = flipped;
        return LineOf(fields);
    };
}

// One damage done to the record after the swap ended, through the start that follows.
struct RecordDamage {
    std::string name;
    std::function<void()> apply;
    bool thirdEdition = false;  // a third edition is put in the folder: it is the one that must stay
};

class LibrarySwapRecord : public LibrarySwapFaults {
protected:
    void SetUp() override
    {
        LibrarySwapFaults::SetUp();
        for (const char* name : {"TollarineArcade.so", "Arcade.dat"}) testsupport::WriteFile(root / name, outsider);
    }

    void WriteRecord(const std::string& text) const { testsupport::WriteFile(folder + "Update.editions", text); }

    // What a damaged disk, a copy tool, a cut-off sync or a hand edit may make of the record as the swap wrote it.
    std::vector<RecordDamage> DamagesOf(const std::string& written) const
    {
        const auto writes = [this](const std::string& text) { return [this, text] { WriteRecord(text); }; };
        const auto resealed = [&](const std::function<std::string(const std::string&)>& change) {
            return writes(Resealed(written, change));
        };
        std::vector<RecordDamage> damages{{"the record as the swap wrote it", [] {}}};
        const std::vector<std::string> lines = LinesOf(written);
        for (std::size_t n = 0; n < lines.size(); ++n) {
            const std::string line = std::to_string(n + 1), before = FirstLines(lines, n);
            if (n > 0) damages.push_back({"cut after line " + std::to_string(n), writes(before)});
            damages.push_back(
                {"cut in the middle of line " + line, writes(before + lines[n].substr(0, lines[n].size() / 2))});
            for (std::size_t at = 0, field = 1; at + 1 < lines[n].size(); ++at) {
                if (at > 0 && lines[n][at - 1] != ' ') continue;
                std::string flipped = written;
                flipped[before.size() + at] = static_cast<char>(flipped[before.size() + at] ^ 0x01);
                damages.push_back(
                    {"a byte flipped in field " + std::to_string(field++) + " of line " + line, writes(flipped)});
            }
        }
        const std::string padding = [] {
            std::string lines;
            for (int i = 0; lines.size() <= 64 * 1024; ++i)
                lines += "old absent Padding" + std::to_string(i) + ".dat\n";
            return lines;
        }();
        const auto unchanged = [](const std::string& line) { return line; };
        const std::vector<RecordDamage> more = {
            {"a heading only", writes("editions 1\n")},
            {"a heading only, sealed", writes(platform::SealText("editions 1\n"))},
            {"an old edition of absent files beside new lines that do not match the folder",
             resealed([](const std::string& line) {
                 if (IsFileLine(line, "old")) return "old absent " + FieldsOf(line)[3] + "\n";
                 return Lying("new", true, true)(line);
             })},
            {"sizes that lie", resealed(Lying(nullptr, true, false))},
            {"CRCs that lie", resealed(Lying(nullptr, false, true))},
            {"a new edition that lies", resealed(Lying("new", true, true))},
            {"an old edition that lies", resealed(Lying("old", true, true))},
            {"the same file twice in the new edition",
             resealed([](const std::string& line) { return IsFileLine(line, "new") ? line + line : line; })},
            {"the same file twice in the old edition",
             resealed([](const std::string& line) { return IsFileLine(line, "old") ? line + line : line; })},
            {"names outside the folder", resealed([](const std::string& line) {
                 if (!IsFileLine(line, "new") && !IsFileLine(line, "old")) return line;
                 std::vector<std::string> fields = FieldsOf(line);
                 fields[3] = "../" + fields[3];
                 return LineOf(fields);
             })},
            {"over 64 KiB, sealed", writes(platform::SealText(Resealed(written, unchanged) + padding))},
            {"over 64 KiB of zeros", writes(std::string(70 * 1024, '\0'))},
            {"a folder in its place",
             [this] {
                 fs::remove(folder + "Update.editions");
                 testsupport::WriteFile(folder + "Update.editions/inside", "a file");
             }},
            {"a stale record beside a third edition, the swap's journal gone",
             [this] {
                 fs::remove(folder + "Update.swap");
                 PutThirdEdition();
             },
             true},
            {"a third edition put in the folder while the swap is open", [this] { PutThirdEdition(); }, true},
        };
        damages.insert(damages.end(), more.begin(), more.end());
        return damages;
    }

    void PutThirdEdition() const
    {
        testsupport::WriteFile(folder + "TollarineArcade.so", thirdLibrary);
        testsupport::WriteFile(folder + "Arcade.dat", thirdArcade);
    }

    // A whole edition that can start somewhere on the disk: in place, kept in "Backup/" or staged in "Update/".
    bool AWholeEditionIsKept(bool newCanStart) const
    {
        const auto holds = [this](const std::string& where, const std::string& library, const std::string& arcade) {
            return testsupport::ReadFile(folder + where + "TollarineArcade.so") == library &&
                   testsupport::ReadFile(folder + where + "Arcade.dat") == arcade;
        };
        const Edition inPlace = Installed();
        return inPlace == Edition::Old || inPlace == Edition::Third || holds("Backup/", oldLibrary, oldArcade) ||
               (newCanStart && (inPlace == Edition::New || holds("Update/", newLibrary, newArcade)));
    }

    // Why the start after the damage, or the clean start after it, breaks the rule; nothing when both hold. A start
    // loads one whole edition or says in words that it loads none; an edition whole in place that can start stays,
    // and otherwise one whole edition is kept; nothing outside the library folder is touched; no step is said to
    // have failed where no file call fails; and the next start enters the arcade. Under a fault of the plan the start
    // may load nothing for it, and may put the backup back over an edition in place that it could not read.
    std::string WhyStartsBreakTheRule(const RecordDamage& damage, bool newCanStart, const FileCallPlan& plan = {})
    {
        const bool faulted = !plan.faults.empty() || plan.stopAt != 0;
        const Edition inPlace = Installed();
        const Outcome first = RunHere(Operation::Start, plan);
        if (first.end == kLoadedBesideAMix) return "the start loads a library beside a mix";
        if (first.end == kNothingLoaded &&
            (faulted ? first.errorText.empty() : first.errorText.find("TollarineArcade folder") == std::string::npos))
            return "the start loads nothing, saying: " + first.errorText;
        const bool canStart = inPlace != Edition::Mixed && (inPlace != Edition::New || newCanStart);
        if (!faulted && canStart && first.edition != inPlace)
            return std::string("the start replaces ") + NameOf(inPlace) + " in place with " + NameOf(first.edition);
        if (!AWholeEditionIsKept(newCanStart)) return "the start leaves no whole edition";
        for (const char* failedStep : {"could not be put", "could not be deleted", "could not be read",
                                       "could not be written", "could not note", "could not be backed up"})
            if (const std::size_t said = first.log.find(failedStep); !faulted && said != std::string::npos)
                return "the start says a step failed though no file call did: " + first.log.substr(said, 120);
        for (const char* name : {"TollarineArcade.so", "Arcade.dat"})
            if (testsupport::ReadFile(root / name) != outsider) return std::string("the start changes ../") + name;
        Edition next = Edition::Mixed;
        if (std::string why = StartAgainOnce(&next); !why.empty()) return why;
        if (damage.thirdEdition && next != Edition::Third)
            return std::string("the next start loads ") + NameOf(next) + ", not the third edition";
        return {};
    }

    const std::string outsider = "someone else's file beside the library folder";
};

// The record as the swap wrote it, damaged every way a disk, a copy tool, a cut-off sync or a hand edit damages it, at
// each point where a kill ends the swap, of a new edition that starts and of one whose library does not: the start
// after it never loads a library beside a mix, never moves an edition whole in place that can start or leaves no
// whole edition, and the start after that enters the arcade. Prints the cases tried and held.
TEST_F(LibrarySwapRecord, ARecordThatDoesNotProveItselfNeverMixesOrDeletesAnEdition)
{
    std::vector<std::string> broken;
    int tried = 0;
    for (const bool newCanStart : {true, false}) {
        for (const KillPoint& kill : kSwapKillPoints) {
            const std::string where = std::string(newCanStart ? "" : "a new library that does not start, ") + kill.name;
            Install({.name = kill.name, .newLibraryLoads = newCanStart});
            ASSERT_TRUE(RunInChild(Operation::Swap, kill.plan).killed) << where;
            ASSERT_EQ(Installed(), kill.leaves) << where;
            const std::string written = testsupport::ReadFile(folder + "Update.editions");
            ASSERT_FALSE(written.empty()) << where;
            fs::remove_all(prepared);
            fs::copy(folder, prepared, fs::copy_options::recursive);
            for (const RecordDamage& damage : DamagesOf(written)) {
                FromPrepared();
                damage.apply();
                ++tried;
                if (const std::string why = WhyStartsBreakTheRule(damage, newCanStart); !why.empty())
                    broken.push_back(where + ", " + damage.name + ": " + why);
            }
        }
    }
    std::cout << "[ record damages ] " << tried << " tried, " << tried - static_cast<int>(broken.size()) << " held\n";
    std::ostringstream first;
    for (std::size_t i = 0; i < broken.size() && i < 40; ++i) first << broken[i] << "\n";
    EXPECT_TRUE(broken.empty()) << broken.size() << " of " << tried << " cases broke the rule:\n" << first.str();
}

// The damages swept with a third fault: a record that proves itself but lies of the backup, and a third edition put
// beside an open swap.
const std::string kThirdFaultDamages[] = {
    "an old edition that lies",
    "a third edition put in the folder while the swap is open",
};

// A third fault on top of the damaged record and the killed swap: the start after them, which puts the backup back
// (the new library does not start), has one of its file calls fail (EIO), or is killed at one of them (no call made
// from it on); at every kill point of the swap. The start never loads a library beside a mix or leaves no whole
// edition, says why when it loads none, and the clean start after it enters the arcade. Prints the cases tried and
// held.
TEST_F(LibrarySwapRecord, AFailedOrKilledCallOfTheStartAfterADamagedRecordStillLeavesOneWholeEdition)
{
    std::vector<std::string> broken;
    int tried = 0;
    for (const KillPoint& kill : kSwapKillPoints) {
        Install({.name = kill.name, .newLibraryLoads = false});
        ASSERT_TRUE(RunInChild(Operation::Swap, kill.plan).killed) << kill.name;
        const std::string written = testsupport::ReadFile(folder + "Update.editions");
        fs::remove_all(prepared);
        fs::copy(folder, prepared, fs::copy_options::recursive);
        for (const RecordDamage& damage : DamagesOf(written)) {
            if (std::find(std::begin(kThirdFaultDamages), std::end(kThirdFaultDamages), damage.name) ==
                std::end(kThirdFaultDamages))
                continue;
            const auto tryPlan = [&](const std::string& point, const FileCallPlan& plan) {
                FromPrepared();
                damage.apply();
                ++tried;
                if (const std::string why = WhyStartsBreakTheRule(damage, false, plan); !why.empty())
                    broken.push_back(std::string(kill.name) + ", " + damage.name + ", " + point + ": " + why);
            };
            std::array<int, testsupport::kFileCallKinds> counts{};
            FromPrepared();
            damage.apply();
            RunHere(Operation::Start, FileCallPlan{}, &counts);
            int calls = 0;
            for (const FileCall call : testsupport::kFileCalls) {
                const int made = counts[static_cast<std::size_t>(call)];
                calls += made;
                for (int number = 1; number <= made; ++number)
                    tryPlan(std::string(testsupport::FileCallName(call)) + " " + std::to_string(number) + " failed",
                            FileCallPlan{{FileCallFault{call, number, EIO}}});
            }
            for (int call = 1; call <= calls; ++call)
                tryPlan("killed at call " + std::to_string(call), FileCallPlan{{}, 0, call});
        }
    }
    std::cout << "[ third faults ] " << tried << " tried, " << tried - static_cast<int>(broken.size()) << " held\n";
    std::ostringstream first;
    for (std::size_t i = 0; i < broken.size() && i < 40; ++i) first << broken[i] << "\n";
    EXPECT_TRUE(broken.empty()) << broken.size() << " of " << tried << " cases broke the rule:\n" << first.str();
}

// The library folder's own entries, without the update's folders (the backup, the staging folder, the cache) and
// files (the journal and the record).
std::string WithoutTheUpdatesOwn(const std::string& state)
{
    std::string kept;
    for (const std::string& line : LinesOf(state))
        if (!line.starts_with("Backup") && !line.starts_with("Update") && !line.starts_with("Arcade ") &&
            !line.starts_with("Arcade/"))
            kept += line;
    return kept;
}

// A restore, after the new library does not start or after a file of the update cannot go in, leaves the folder as
// it was before the update: an archive the update added under a name of its own goes, and one it replaced that the
// library's backup lacks comes back.
TEST_F(LibrarySwapFaults, ARestoreLeavesTheFolderExactlyAsTheOldEditionWas)
{
    for (const bool moveFails : {false, true}) {
        SCOPED_TRACE(moveFails ? "a file of the update cannot go in" : "the new library does not start");
        Install({.name = "an update that adds and replaces archives", .newLibraryLoads = moveFails});
        testsupport::WriteFile(folder + "Pages.dat", EmptyArchive("pages, first edition"));
        testsupport::WriteFile(folder + "Update/Pages.dat", EmptyArchive("pages, second edition"));
        testsupport::WriteFile(folder + "Update/Voices.dat", EmptyArchive("voices, added"));
        if (moveFails) {
            // Its name comes last: every other file is moved in before it fails.
            testsupport::WriteFile(folder + "Update/Zoo.dat", EmptyArchive("cannot replace a folder"));
            fs::create_directories(folder + "Zoo.dat/inside");
        }
        const std::string before = WithoutTheUpdatesOwn(FolderState());
        const Outcome swap = RunHere(Operation::Swap, FileCallPlan{});
        EXPECT_EQ(swap.end, kLoaded) << swap.log;
        EXPECT_EQ(WithoutTheUpdatesOwn(FolderState()), before) << swap.log;
    }
}

// Where neither the folder's files nor "Update/" nor "Backup/" prove an edition whole (a swap killed between its moves,
// its record damaged, no backup), the start loads nothing, says why, and keeps every file; once a backup is there
// again, the next start puts it back and enters the arcade.
TEST_F(LibrarySwapFaults, AStartThatCanProveNoEditionLoadsNoneAndKeepsEveryFile)
{
    Install({.name = "a swap killed between its moves"});
    ASSERT_TRUE(RunInChild(Operation::Swap, kBetweenTheMoves).killed);
    testsupport::WriteFile(folder + "Update.editions", "editions 1\n");
    fs::rename(folder + "Backup", root / "Backup kept aside");
    const std::string kept = FolderState();
    const Outcome start = RunHere(Operation::Start, FileCallPlan{});
    EXPECT_EQ(start.end, kNothingLoaded);
    EXPECT_NE(start.errorText.find("holds neither edition of its unfinished update whole"), std::string::npos)
        << start.errorText;
    for (const char* why : {"Update.editions counts as none",
                            "The arcade's update cannot be finished: there is no "
                            "staged Arcade.dat",
                            "The arcade's backup cannot be put back: there is no backed-up TollarineArcade.so"})
        EXPECT_NE(start.log.find(why), std::string::npos) << why << "\n" << start.log;
    EXPECT_EQ(FolderState(), kept);

    fs::rename(root / "Backup kept aside", folder + "Backup");
    Edition next = Edition::Mixed;
    EXPECT_EQ(StartAgain(&next), "");
    EXPECT_EQ(next, Edition::Old);
}

// The one judgement of the folder, by the record and by the files alone, at each point where a kill ends the swap and
// with each way the journal notes: the edition it holds, and the ways open to finish the swap.
TEST_F(LibrarySwapFaults, TheJudgementTellsTheEditionInPlaceAndTheWaysOpen)
{
    struct Case {
        const char* kill;
        bool withRecord;
        const char* stage;
        TA_Held held;
        bool forward, back;
    };
    const Case cases[] = {
        {"killed before the first move", true, TA_SwapMovingIn, TA_Held::Old, true, true},
        {"killed between the moves", true, TA_SwapMovingIn, TA_Held::Neither, true, true},
        {"killed after the last move", true, TA_SwapMovingIn, TA_Held::New, true, true},
        {"killed after the last move", true, TA_SwapRestoring, TA_Held::Neither, true, true},
        // Without the record: an edition whole by itself counts, a remnant of one does not.
        {"killed before the first move", false, TA_SwapMovingIn, TA_Held::Old, false, true},
        {"killed between the moves", false, TA_SwapMovingIn, TA_Held::Neither, false, true},
        {"killed after the last move", false, TA_SwapMovingIn, TA_Held::New, true, true},
        {"killed after the last move", false, TA_SwapRestoring, TA_Held::Neither, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kill) + (c.withRecord ? ", with its record, " : ", without a record, ") + c.stage);
        const KillPoint* kill = std::find_if(std::begin(kSwapKillPoints), std::end(kSwapKillPoints),
                                             [&](const KillPoint& k) { return std::string(k.name) == c.kill; });
        Install({.name = c.kill});
        ASSERT_TRUE(RunInChild(Operation::Swap, kill->plan).killed);
        if (!c.withRecord) fs::remove(folder + "Update.editions");
        ResetBinding();
        const TA_SwapJudgement judged = TA_JudgeSwap(folder, c.stage);
        EXPECT_EQ(judged.record, c.withRecord ? TA_RecordFound::Believed : TA_RecordFound::Missing);
        EXPECT_EQ(judged.judgement.held, c.held);
        EXPECT_EQ(judged.judgement.forward.has_value(), c.forward);
        EXPECT_EQ(judged.judgement.back.has_value(), c.back) << testing::PrintToString(judged.found);
        EXPECT_EQ(judged.judgement.forwardFirst, std::string(c.stage) == TA_SwapMovingIn);
    }
}

// ---- A restore judged by the files alone

// The record removed, emptied and cut: what a damaged disk or a game before the record leaves.
const std::pair<const char*, std::function<void(const std::string& record)>> kRecordsNotToBelieve[] = {
    {"the record removed", [](const std::string& record) { fs::remove(record); }},
    {"the record emptied", [](const std::string& record) { testsupport::WriteFile(record, ""); }},
    {"the record cut",
     [](const std::string& record) {
         const std::string written = testsupport::ReadFile(record);
         testsupport::WriteFile(record, written.substr(0, written.size() / 2));
     }},
};

// The starts after a swap of an update that adds "Channel.dat", cut off after its archives moved ("Arcade.dat" and
// "Channel.dat" in place, the new library still staged), and in the restore after a new library that does not start,
// before the added archive went.
const Scenario kCutOffsWithAnAddedArchive[] = {
    {.name = "cut off after its archives moved",
     .operation = Operation::Start,
     .brokenOff = FileCallPlan{{FileCallFault{FileCall::Rename, 3, testsupport::kKillHere, "/Update/"}}}},
    {.name = "cut off while restoring",
     .operation = Operation::Start,
     .newLibraryLoads = false,
     .brokenOff =
         FileCallPlan{{FileCallFault{FileCall::Unlink, 1, testsupport::kKillHere, "TollarineArcade/Channel.dat"}}}},
};

// A swap cut off after its archives moved or while restoring, its record not to be believed: the start after it
// judges by the files, and the folder then holds exactly the old edition's files. The archive the update added has
// left "Update/", and goes all the same: the swap noted it with the backup before anything moved.
TEST_F(LibrarySwapFaults, ARestoreJudgedByTheFilesAloneLeavesTheFolderExactlyAsTheOldEditionWas)
{
    for (const Scenario& cut : kCutOffsWithAnAddedArchive) {
        for (const auto& [damage, apply] : kRecordsNotToBelieve) {
            SCOPED_TRACE(std::string(cut.name) + ", " + damage);
            Install(cut);
            const std::string before = WithoutTheUpdatesOwn(FolderState());
            testsupport::WriteFile(folder + "Update/Channel.dat", EmptyArchive("channel, added"));
            ASSERT_TRUE(RunInChild(Operation::Swap, *cut.brokenOff).killed);
            ASSERT_TRUE(fs::exists(folder + "Channel.dat"));
            apply(folder + "Update.editions");
            const Outcome start = RunHere(Operation::Start, FileCallPlan{});
            EXPECT_EQ(start.end, kLoaded) << start.log;
            EXPECT_EQ(start.edition, Edition::Old) << start.log;
            EXPECT_EQ(WithoutTheUpdatesOwn(FolderState()), before) << start.log;
        }
    }
}

// The same swaps begun by a game that wrote neither the record nor the note of the files the update adds: nothing
// proves that the update added "Channel.dat", so the start keeps it and says so, naming it, and never says that it put
// the old edition back.
TEST_F(LibrarySwapFaults, AFileThatNothingProvesTheUpdateAddedIsKeptAndSaid)
{
    for (const Scenario& cut : kCutOffsWithAnAddedArchive) {
        SCOPED_TRACE(cut.name);
        Install(cut);
        const std::string channel = EmptyArchive("channel, added");
        testsupport::WriteFile(folder + "Update/Channel.dat", channel);
        ASSERT_TRUE(RunInChild(Operation::Swap, *cut.brokenOff).killed);
        fs::remove(folder + "Update.editions");
        fs::remove(folder + "Backup/Update.added");
        const Outcome start = RunHere(Operation::Start, FileCallPlan{});
        EXPECT_EQ(start.end, kLoaded) << start.log;
        EXPECT_EQ(start.edition, Edition::Old) << start.log;
        EXPECT_EQ(testsupport::ReadFile(folder + "Channel.dat"), channel);
        EXPECT_NE(start.log.find("Channel.dat is not in the backup, and whether its update added it cannot be judged"),
                  std::string::npos)
            << start.log;
        EXPECT_EQ(start.log.find("put back"), std::string::npos) << start.log;
    }
}

int LibraryFolderSyncFails(const char* path, platform::FileAccess access)
{
    const bool ofTheFolder =
        testsupport::EndsWith(path, "/TollarineArcade") || testsupport::EndsWith(path, "/TollarineArcade/");
    return access == platform::FileAccess::Sync && ofTheFolder ? EIO : 0;
}

// A start that keeps the edition in place (the old one, the new one, or one the swap does not describe) where only the
// folder's sync fails: it loads nothing, and says that it could not keep the edition, not that a backup was not put
// back; the log names the step taken and the call that failed.
TEST_F(LibrarySwapRecord, AStartThatCannotSyncTheEditionItKeepsSaysSo)
{
    struct Case {
        const char* kill;
        bool third;
    };
    for (const Case c : {Case{"killed before the first move", false}, Case{"killed after the last move", false},
                         Case{"killed between the moves", true}}) {
        SCOPED_TRACE(std::string(c.kill) + (c.third ? ", a third edition put in" : ""));
        const KillPoint* kill = std::find_if(std::begin(kSwapKillPoints), std::end(kSwapKillPoints),
                                             [&](const KillPoint& k) { return std::string(k.name) == c.kill; });
        Install({.name = c.kill});
        ASSERT_TRUE(RunInChild(Operation::Swap, kill->plan).killed);
        if (c.third) PutThirdEdition();
        const testsupport::FileFaults folderSyncFails(LibraryFolderSyncFails);
        const Outcome start = RunHere(Operation::Start, FileCallPlan{});
        EXPECT_EQ(start.end, kNothingLoaded);
        EXPECT_EQ(start.errorText.find("put back"), std::string::npos) << start.errorText;
        EXPECT_NE(start.errorText.find("could not be synced to keep it"), std::string::npos) << start.errorText;
        EXPECT_NE(start.log.find("keeping the edition in place: the folder " + folder +
                                 " could not be synced (sync: Input/output error)"),
                  std::string::npos)
            << start.log;
    }
}

}  // namespace
