// Which edition of an unfinished swap the library folder holds, and which way can still finish it: judged in one
// place, which the swap and the start both follow. A start judges by the record of the swap's editions when the
// record proves itself (its seal holds, each edition it names is whole) and describes the files still staged; else
// by the files alone, where "Update/" and "Backup/" count only as whole editions by themselves, and the folder's own
// files stay wherever nothing shows them to be a mix.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "GP_MenuLibraryEditions.h"

// What the swap's journal notes: the way it was going.
constexpr const char* TA_SwapMovingIn = "moving in";
constexpr const char* TA_SwapRestoring = "restoring";

// The edition the library folder holds.
enum class TA_Held {
    New,      // the new edition whole (never while the journal notes a restore: the new library did not start)
    Old,      // the old edition whole
    Another,  // neither the library file nor "Arcade.dat" in place is either edition's: one the swap does not describe
    Neither,  // a mix, or too little of either
};

// What one way to finish the swap still has to do in the library folder: the files to put in place (forward renamed
// from "Update/", back copied from "Backup/") and the files to delete (back only: those the update added).
struct TA_Way {
    std::vector<std::string> put;
    std::vector<std::string> remove;
};

struct TA_Judgement {
    TA_Held held = TA_Held::Neither;
    std::optional<TA_Way> forward;  // open when every file of the new edition is in place or staged whole
    std::optional<TA_Way> back;     // open when every file of the old edition is in place or kept whole in "Backup/"
    bool forwardFirst = false;      // the journal notes the move
};

// The judgement of the folder (ending in "/") by these editions, with the journal's note (stage).
TA_Judgement TA_JudgeFolder(const std::string& libraryFolder, const TA_Editions& editions, const std::string& stage);

// The backup as an edition whole by itself (a library file and an "Arcade.dat" that loads), with every staged file it
// has not as absent; empty, with why in words, when it is not whole.
std::vector<TA_EditionFile> TA_BackupByItself(const std::string& libraryFolder, std::string* whyNot);

// The way back to the old edition as the editions have it; where they do not reach the backup kept (a record whose
// sizes or CRCs are not those of "Backup/"), the way back to the backup as it is, when it is whole by itself, and the
// old edition becomes the backup's (backupByItself then true): a new edition that did not start is never kept for want
// of a record of the backup. Nothing, with why in whyNot, when neither is open.
std::optional<TA_Way> TA_WayBack(const std::string& libraryFolder, TA_Editions* editions, bool* backupByItself,
                                 std::string* whyNot);

// How the start found the record of the swap's editions.
enum class TA_RecordFound {
    Believed,
    NotBelieved,  // there, but it does not prove itself or does not describe the staged files: it counts as none
    Missing,
};

struct TA_SwapJudgement {
    TA_RecordFound record = TA_RecordFound::Missing;
    TA_Editions editions;  // the record's when believed, else the editions the files show
    TA_Judgement judgement;
    std::vector<std::string> found;  // what the start found that its decision rests on, a line each for the log
    // Without a record to believe: the files in place that nothing shows to be the old edition's or the update's, a
    // line each for the log. The way back keeps them, and is never said to have put the old edition back whole.
    std::vector<std::string> unjudged;
};

// The start's judgement of the swap its journal notes (stage): the record is read and proved here, and without one to
// believe the editions are taken from the files (a library file and an "Arcade.dat" that loads, in "Update/" or in
// "Backup/"). Reads only; nothing is moved or deleted.
TA_SwapJudgement TA_JudgeSwap(const std::string& libraryFolder, const std::string& stage);
