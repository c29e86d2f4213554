// A pass-on of the library's pair to the shared Arcade folder ended by a kill at each of its file calls, and what it
// left at its journal's place then cut, damaged, lying or replaced, as a failing disk, a copy tool or a hand may leave
// it: every start after leaves one whole pair there, of one edition, and deletes nothing that is not the pass-on's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "FileCallFaults.h"
#include "LibraryUpdateFixture.h"
#include "front/LibraryUpdate.h"
#include "platform/sealed_text.h"

namespace {

using namespace fronttest;

constexpr const char* kNewLibrary = "local library";
constexpr const char* kOldLibrary = "older shared library";
constexpr const char* kPlayersFile = "Notes.txt";
constexpr const char* kPlayersText = "the player's own notes";

// The line of the text at that index, with its end ("" for a line the text does not have).
std::string LineOf(const std::string& text, std::size_t index)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < index && start != std::string::npos; ++i) {
        start = text.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos || start >= text.size()) return "";
    const std::size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
}

// The journal's line with its file's number changed to the next that no file below the folder bears: a lie that no
// file of the folder can seem to prove, however the file system hands out its numbers.
std::string WithNumberNoFileHas(const std::string& line, const fs::path& folder)
{
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) return line;
    std::set<std::uintmax_t> borne;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) == 0) borne.insert(status.st_ino);
    }
    std::uintmax_t number = std::stoull(line.substr(space + 1)) + 1;
    while (borne.count(number) != 0) ++number;
    return line.substr(0, space + 1) + std::to_string(number) + "\n";
}

// A byte of the text changed in place: a digit there becomes another.
std::string WithByteChanged(std::string text, std::size_t at)
{
    if (at < text.size()) text[at] = text[at] == '7' ? '8' : '7';
    return text;
}

// The journal's line with the last digit of its copy's name changed.
std::string WithNameDigitChanged(const std::string& line) { return WithByteChanged(line, line.find(".new") - 1); }

struct Damage {
    const char* name;
    // The text to write in the journal's place, from the text the kill left; none when place does the damage.
    std::function<std::string(const std::string& text)> text;
    // Puts something else in the journal's place; outside holds the journal's text, in a folder of the player's.
    std::function<void(const std::string& journal, const std::string& outside)> place;
    // What is put in the journal's place is the player's and stays, a failure to remove it said.
    bool stays = false;
};

// folder: the one below which every file the case makes lies.
std::vector<Damage> Damages(const fs::path& folder)
{
    const auto lines = [](const std::string& t) { return LineOf(t, 0) + LineOf(t, 1); };
    const auto seal = [](const std::string& first, const std::string& second) {
        return platform::SealText(first + second);
    };
    return {
        {"as the kill left it", [](const std::string& t) { return t; }, nullptr},
        {"cut after its first line", [](const std::string& t) { return LineOf(t, 0); }, nullptr},
        {"cut after its second line", lines, nullptr},
        {"cut inside its first line", [](const std::string& t) { return t.substr(0, LineOf(t, 0).size() / 2); },
         nullptr},
        {"cut inside its second line",
         [](const std::string& t) { return t.substr(0, LineOf(t, 0).size() + LineOf(t, 1).size() / 2); }, nullptr},
        {"cut inside its last line", [](const std::string& t) { return t.substr(0, t.size() - 4); }, nullptr},
        {"empty", [](const std::string&) { return std::string(); }, nullptr},
        {"a byte of the first copy's name changed",
         [](const std::string& t) { return WithByteChanged(t, LineOf(t, 0).find(".new") - 1); }, nullptr},
        {"a byte of the first file number changed",
         [](const std::string& t) { return WithByteChanged(t, LineOf(t, 0).size() - 2); }, nullptr},
        {"a byte of the second file number changed",
         [lines](const std::string& t) { return WithByteChanged(t, lines(t).size() - 2); }, nullptr},
        {"a byte of its last line changed", [](const std::string& t) { return WithByteChanged(t, t.size() - 2); },
         nullptr},
        {"the first file number another, sealed again",
         [seal, folder](const std::string& t) { return seal(WithNumberNoFileHas(LineOf(t, 0), folder), LineOf(t, 1)); },
         nullptr},
        {"the second file number another, sealed again",
         [seal, folder](const std::string& t) { return seal(LineOf(t, 0), WithNumberNoFileHas(LineOf(t, 1), folder)); },
         nullptr},
        {"a digit of the first copy's name changed, sealed again",
         [seal](const std::string& t) { return seal(WithNameDigitChanged(LineOf(t, 0)), LineOf(t, 1)); }, nullptr},
        {"a digit of the second copy's name changed, sealed again",
         [seal](const std::string& t) { return seal(LineOf(t, 0), WithNameDigitChanged(LineOf(t, 1))); }, nullptr},
        {"its two lines swapped, sealed again",
         [seal](const std::string& t) { return seal(LineOf(t, 1), LineOf(t, 0)); }, nullptr},
        {"longer than a journal ever is, sealed",
         [lines, seal](const std::string& t) { return seal(lines(t), std::string(5000, '1') + "\n"); }, nullptr},
        {"an empty folder in its place", nullptr,
         [](const std::string& journal, const std::string&) { fs::create_directory(journal); }},
        {"a folder of the player's in its place", nullptr,
         [](const std::string& journal, const std::string&) {
             testsupport::WriteFile(journal + "/" + kPlayersFile, kPlayersText);
         },
         true},
        {"a link in its place, to the journal's text elsewhere", nullptr,
         [](const std::string& journal, const std::string& outside) {
             fs::create_symlink(outside + "/text", journal);
         }},
    };
}

class PassOnJournal : public LibraryUpdate {
protected:
    // The shared folder before the pass-on: the older pair, or nothing but the player's file; the library's own
    // pair is newer.
    void Prepare(bool olderPair)
    {
        fs::remove_all(shared);
        fs::create_directories(shared);
        UseSmallLibraryFile();
        if (olderPair) ShareArcade(0, kOldLibrary);
        testsupport::WriteFile(shared + kPlayersFile, kPlayersText);
    }

    // Passes the library's pair on in a game of its own that a kill ends at its file call killAt (0: none); the
    // number of its file calls when it was not ended.
    static int PassOnEndedAt(int killAt)
    {
        const pid_t game = ::fork();
        if (game == 0) {
            testsupport::ArmFileCalls({.faults = {}, .killAt = killAt});
            CheckLibraryFileUpdate();
            testsupport::DisarmFileCalls();
            _exit(std::min(testsupport::AllFileCallsCounted(), 255));
        }
        int status = 0;
        ::waitpid(game, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    }

    // "new", "old" or "none" for the file of the library's pair at the shared place; "other" for anything else.
    std::string Edition(const char* name) const
    {
        const std::string path = shared + name;
        std::error_code missing;
        if (!fs::exists(fs::symlink_status(path, missing))) return "none";
        const std::string bytes = testsupport::ReadFile(path);
        if (bytes == (name == std::string("Arcade.dat") ? localArchive : kNewLibrary)) return "new";
        if (bytes == (name == std::string("Arcade.dat") ? oldArchive : kOldLibrary)) return "old";
        return "other";
    }
    std::string Pair() const { return Edition("TollarineArcade.so") + "/" + Edition("Arcade.dat"); }

    // What is wrong with the shared folder after a start: a pair of two editions (or a lost one), a file left that is
    // neither the pair's nor the player's, a file of the player's gone or changed; empty when nothing is.
    std::string Fault(bool olderPair) const
    {
        const std::string pair = Pair();
        if (pair != "new/new" && pair != "old/old" && (olderPair || pair != "none/none")) return "the pair is " + pair;
        for (const std::string& name : FilesIn(shared))
            if (name != "TollarineArcade.so" && name != "Arcade.dat" && name != kPlayersFile) return name + " is left";
        if (testsupport::ReadFile(shared + kPlayersFile) != kPlayersText) return "the player's file is gone";
        if (testsupport::ReadFile(outside + "/text") != outsideText) return "the player's file outside changed";
        if (playersFolder && testsupport::ReadFile(shared + "PassOn.swap/" + kPlayersFile) != kPlayersText)
            return "the player's folder lost its file";
        return "";
    }

    // Two starts of the library, each followed by a look at the shared folder and at what the start said.
    void StartTwiceAndCheck(const std::string& what, bool olderPair)
    {
        ++tried;
        const bool mixedBefore = Edition("TollarineArcade.so") != Edition("Arcade.dat");
        std::string fault;
        for (int start = 1; start <= 2 && fault.empty(); ++start) {
            debugOutput.clear();
            ResetLibraryState();
            if (Start() != TA_ERROR_CODE_NONE) fault = "the start failed";
            if (fault.empty()) fault = Fault(olderPair);
            if (fault.empty() && !playersFolder && debugOutput.find("could not") != std::string::npos)
                fault = "a failure that did not happen is told: " + debugOutput;
            if (fault.empty() && start == 1 && mixedBefore && debugOutput.empty())
                fault = "a mixed pair was mended without a word";
            if (!fault.empty()) fault = "after start " + std::to_string(start) + ": " + fault;
        }
        if (fault.empty())
            ++held;
        else
            ADD_FAILURE() << what << ": " << fault;
    }

    // Hard links keep the files' numbers, which the journal names: the state a kill left is put back as it was.
    static void Keep(const std::string& from, const std::string& to)
    {
        fs::remove_all(to);
        fs::create_directories(to);
        for (const auto& entry : fs::directory_iterator(from))
            fs::create_hard_link(entry.path(), fs::path(to) / entry.path().filename());
    }

    std::string localArchive;
    std::string oldArchive;
    // A folder of the player's outside the shared folder, and the text of its file.
    std::string outside;
    std::string outsideText;
    bool playersFolder = false;  // a folder of the player's stands at the journal's place
    int tried = 0;
    int held = 0;
};

TEST_F(PassOnJournal, AKilledPassOnWithItsJournalCutDamagedLyingOrReplacedLeavesOneWholePairAfterEveryStart)
{
    // A small archive of the library's own keeps each start and each pass-on quick.
    WriteArchive("Arcade.dat", {{"Resources/Arcade.version.txt", VersionRecord(1)}, {"Resources/Page.txt", "page"}});
    localArchive = testsupport::ReadFile("Arcade.dat");
    outside = root / "outside";
    const std::string kept = root / "kept";
    const std::string journal = shared + "PassOn.swap";
    for (const bool olderPair : {true, false}) {
        Prepare(olderPair);
        oldArchive = olderPair ? testsupport::ReadFile(shared + "Arcade.dat") : "";
        const int calls = PassOnEndedAt(0);
        ASSERT_GT(calls, 0);
        ASSERT_LT(calls, 255);
        ASSERT_EQ(Pair(), "new/new");
        std::set<std::string> statesSeen;
        for (int killAt = 1; killAt <= calls; ++killAt) {
            const std::string at = std::string(olderPair ? "over an older pair" : "into an empty folder") +
                                   ", killed at file call " + std::to_string(killAt) + " of " + std::to_string(calls);
            Prepare(olderPair);
            ASSERT_EQ(PassOnEndedAt(killAt), 0) << at;
            outsideText = "the player's file outside the shared folder";
            testsupport::WriteFile(outside + "/text", outsideText);
            playersFolder = false;
            const std::string state = Pair() + (fs::exists(journal) ? " with a journal" : "");
            if (!fs::exists(journal) || !statesSeen.insert(state).second) {
                StartTwiceAndCheck(at, olderPair);
                continue;
            }
            Keep(shared, kept);
            const std::string text = testsupport::ReadFile(journal);
            for (const Damage& damage : Damages(root.path())) {
                Keep(kept, shared);
                fs::remove(journal);
                outsideText = damage.place ? text : "the player's file outside the shared folder";
                testsupport::WriteFile(outside + "/text", outsideText);
                playersFolder = damage.stays;
                if (damage.place)
                    damage.place(journal, outside);
                else
                    testsupport::WriteFile(journal, damage.text(text));
                StartTwiceAndCheck(at + " (" + state + "), its journal " + damage.name, olderPair);
            }
        }
    }
    std::cout << "[ figures  ] pass-on journal: " << tried << " cases tried, " << held << " held\n";
    EXPECT_EQ(held, tried);
}

}  // namespace
