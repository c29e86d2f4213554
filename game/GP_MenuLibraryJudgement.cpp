#include "GP_MenuLibraryJudgement.h"

#include <algorithm>
#include <map>

#include "GP_MenuLibrary.h"
#include "platform/sealed_text.h"

namespace {

// The files of one folder as the judgement asks for them, each read once.
class FolderFiles {
public:
    explicit FolderFiles(std::string folder) : folder_(std::move(folder)) {}

    // The file of that name as the folder holds it; nothing when it cannot be read.
    const std::optional<TA_EditionFile>& Found(const std::string& name)
    {
        const auto [at, added] = seen_.try_emplace(name);
        std::vector<TA_EditionFile> described;
        if (added && TA_DescribeFiles(folder_, {name}, &described)) at->second = described.front();
        return at->second;
    }
    bool Holds(const TA_EditionFile& file)
    {
        const std::optional<TA_EditionFile>& found = Found(file.name);
        return found && *found == file;
    }
    bool HoldsAll(const std::vector<TA_EditionFile>& files)
    {
        return !files.empty() && std::all_of(files.begin(), files.end(), [&](const auto& f) { return Holds(f); });
    }

private:
    std::string folder_;
    std::map<std::string, std::optional<TA_EditionFile>> seen_;
};

// True when the file in place is the edition's file of that name.
bool IsEditionsOwn(FolderFiles* inPlace, const std::vector<TA_EditionFile>& edition, const char* name)
{
    const TA_EditionFile* recorded = TA_FindFile(edition, name);
    return recorded && inPlace->Holds(*recorded);
}

// Neither file of the pair in place is either edition's: the folder holds an edition the swap does not describe.
// Only where both editions are known, or a mix of one with something unknown would pass for another edition.
bool HoldsAnother(FolderFiles* inPlace, const TA_Editions& editions)
{
    if (editions.newFiles.empty() || editions.oldFiles.empty()) return false;
    return std::none_of(std::begin(TA_EditionPair), std::end(TA_EditionPair), [&](const char* name) {
        return IsEditionsOwn(inPlace, editions.newFiles, name) || IsEditionsOwn(inPlace, editions.oldFiles, name);
    });
}

std::optional<TA_Way> Forward(FolderFiles* inPlace, FolderFiles* staged, const std::vector<TA_EditionFile>& files)
{
    if (files.empty()) return std::nullopt;
    TA_Way way;
    for (const TA_EditionFile& file : files) {
        if (inPlace->Holds(file)) continue;
        if (!staged->Holds(file)) return std::nullopt;
        way.put.push_back(file.name);
    }
    return way;
}

std::optional<TA_Way> Back(FolderFiles* inPlace, FolderFiles* backup, const std::vector<TA_EditionFile>& files)
{
    if (files.empty()) return std::nullopt;
    TA_Way way;
    for (const TA_EditionFile& file : files) {
        if (inPlace->Holds(file)) continue;
        if (!file.present) {
            way.remove.push_back(file.name);
        } else if (backup->Holds(file)) {
            way.put.push_back(file.name);
        } else {
            return std::nullopt;
        }
    }
    return way;
}

// ---- The editions the files show, without a record to believe

bool NamesPair(const std::vector<std::string>& names)
{
    return std::all_of(std::begin(TA_EditionPair), std::end(TA_EditionPair), [&](const char* needed) {
        return std::find(names.begin(), names.end(), needed) != names.end();
    });
}

// The note kept with the backup of the files the update adds, as the swap wrote it; nothing, with why, when it is
// not there (a swap of an older game) or does not prove itself.
struct AddedNote {
    std::optional<std::vector<TA_EditionFile>> files;
    std::string why;
};

AddedNote ReadAddedNote(const std::string& libraryFolder)
{
    const std::string path = libraryFolder + "Backup/" + TA_AddedNoteName;
    const platform::SealedFile sealed = platform::ReadSealedFile(path, TA_LongestEditionsRecord);
    AddedNote note;
    std::vector<TA_EditionFile> files;
    if (sealed.state == platform::SealedFileState::Missing)
        note.why = "there is no note of the files the update adds (" + path + ")";
    else if (sealed.state != platform::SealedFileState::Proven)
        note.why = "its note of the files the update adds counts as none (" + path + ": " + sealed.why + ")";
    else if (!TA_ParseAdded(sealed.lines, &files))
        note.why = "its note of the files the update adds names files that are none of the library's (" + path + ")";
    else
        note.files = std::move(files);
    return note;
}

// The backup's files as the old edition, with every staged file it has not as absent (the update adds it), and every
// file the note names as added where the library folder holds that file as the update has it, or none.
std::vector<TA_EditionFile> BackupEdition(const std::string& libraryFolder, const std::vector<std::string>& backedUp,
                                          const std::vector<std::string>& staged)
{
    std::vector<TA_EditionFile> files;
    if (!TA_DescribeFiles(libraryFolder + "Backup/", backedUp, &files)) return {};
    for (const std::string& name : staged)
        if (!TA_FindFile(files, name)) files.push_back(TA_EditionFile{name, false});
    const AddedNote note = ReadAddedNote(libraryFolder);
    for (const TA_EditionFile& added : note.files.value_or(std::vector<TA_EditionFile>{})) {
        if (TA_FindFile(files, added.name)) continue;
        const TA_EditionFile none{added.name, false};
        if (TA_FileHolds(libraryFolder, added) || TA_FileHolds(libraryFolder, none)) files.push_back(none);
    }
    return files;
}

// The edition files in place that the old edition (judged without a record) does not name and that nothing shows to
// be the old edition's or the update's: with the note, one it names whose bytes are not the update's; without it,
// every one the backup has not. A line each, naming the file and why.
std::vector<std::string> UnjudgedFiles(const std::string& libraryFolder, const std::vector<TA_EditionFile>& oldFiles)
{
    std::vector<std::string> unjudged;
    if (oldFiles.empty()) return unjudged;
    const AddedNote note = ReadAddedNote(libraryFolder);
    for (const std::string& name : TA_EditionFileNames(libraryFolder)) {
        if (TA_FindFile(oldFiles, name)) continue;
        if (note.files && !TA_FindFile(*note.files, name)) continue;  // the update did not add it: it was there
        unjudged.push_back("The arcade's file " + libraryFolder + name +
                           " is not in the backup, and whether its update added it cannot be judged (" +
                           (note.files ? "it is not the file the update's note names" : note.why) + "); it is kept.");
    }
    return unjudged;
}

// The library file and "Arcade.dat" as they are in place, as an edition.
std::vector<TA_EditionFile> PairInPlace(const std::string& libraryFolder)
{
    std::vector<TA_EditionFile> files;
    if (!TA_DescribeFiles(libraryFolder, {std::begin(TA_EditionPair), std::end(TA_EditionPair)}, &files)) return {};
    return files;
}

// True when no staged file is left that is not in place already: every one went in.
bool NothingLeftToMove(const std::string& libraryFolder, const std::vector<std::string>& staged)
{
    std::vector<TA_EditionFile> files;
    if (!TA_DescribeFiles(libraryFolder + "Update/", staged, &files)) return false;
    return std::all_of(files.begin(), files.end(), [&](const auto& f) { return TA_FileHolds(libraryFolder, f); });
}

// "Update/" and "Backup/" each as a whole edition by itself, or not at all. What is not whole is said.
TA_Editions EditionsByThemselves(const std::string& libraryFolder, const std::vector<std::string>& staged,
                                 std::vector<std::string>* found)
{
    const std::string update = libraryFolder + "Update/";
    TA_Editions editions;
    if (!staged.empty()) {
        if (const std::string why = TA_WhyEditionIsNotWhole(update, "staged"); !why.empty())
            found->push_back("The arcade's update cannot be finished: " + why + ".");
        else if (!TA_DescribeFiles(update, staged, &editions.newFiles))
            editions.newFiles.clear();
    }
    std::string why;
    editions.oldFiles = TA_BackupByItself(libraryFolder, &why);
    if (editions.oldFiles.empty()) found->push_back("The arcade's backup cannot be put back: " + why + ".");
    return editions;
}

// What the files alone prove. The folder's own pair is an edition whole where nothing shows it to be a mix: it is the
// backup's, or the journal notes the move and every staged file has gone in, or (without a backup) neither of its
// files has left "Update/". Otherwise only what "Update/" and "Backup/" hold whole by themselves counts.
TA_Editions EditionsOfTheFiles(const std::string& libraryFolder, const std::string& stage,
                               std::vector<std::string>* found)
{
    const std::string backup = libraryFolder + "Backup/";
    const std::vector<std::string> staged = TA_EditionFileNames(libraryFolder + "Update/");
    const std::vector<std::string> backedUp = TA_EditionFileNames(backup);
    std::vector<TA_EditionFile> backupEdition;
    if (NamesPair(backedUp)) backupEdition = BackupEdition(libraryFolder, backedUp, staged);
    if (TA_FolderHolds(libraryFolder, backupEdition)) return TA_Editions{{}, backupEdition};
    if (stage == TA_SwapMovingIn && NothingLeftToMove(libraryFolder, staged)) {
        TA_Editions moved{PairInPlace(libraryFolder), backupEdition};
        if (TA_IsWholeEdition(moved.newFiles)) return moved;
    }
    if (backupEdition.empty() && NamesPair(staged)) return TA_Editions{{}, PairInPlace(libraryFolder)};
    return EditionsByThemselves(libraryFolder, staged, found);
}

// True when every file staged in "Update/" is the new edition's as the record has it: a record written for another
// swap, or one whose sizes or CRCs lie, is not this swap's.
bool DescribesStagedFiles(const std::string& libraryFolder, const TA_Editions& editions)
{
    const std::string update = libraryFolder + "Update/";
    const std::vector<std::string> staged = TA_EditionFileNames(update);
    return std::all_of(staged.begin(), staged.end(), [&](const std::string& name) {
        const TA_EditionFile* recorded = TA_FindFile(editions.newFiles, name);
        return recorded && TA_FileHolds(update, *recorded);
    });
}

// Why the record cannot be believed, or empty when it can (its editions then in editions).
std::string WhyNotBelieved(const std::string& libraryFolder, const platform::SealedFile& sealed, TA_Editions* editions)
{
    if (sealed.state != platform::SealedFileState::Proven) return sealed.why;
    if (!TA_ParseEditions(sealed.lines, editions))
        return "it names no whole edition of the library file and Arcade.dat, or a file that is none of the library's";
    if (!DescribesStagedFiles(libraryFolder, *editions)) return "it does not describe the files staged in Update/";
    return {};
}

}  // namespace

TA_Judgement TA_JudgeFolder(const std::string& libraryFolder, const TA_Editions& editions, const std::string& stage)
{
    FolderFiles inPlace(libraryFolder), staged(libraryFolder + "Update/"), backup(libraryFolder + "Backup/");
    TA_Judgement judged;
    if (stage != TA_SwapRestoring && inPlace.HoldsAll(editions.newFiles))
        judged.held = TA_Held::New;
    else if (inPlace.HoldsAll(editions.oldFiles))
        judged.held = TA_Held::Old;
    else if (HoldsAnother(&inPlace, editions))
        judged.held = TA_Held::Another;
    judged.forward = Forward(&inPlace, &staged, editions.newFiles);
    judged.back = Back(&inPlace, &backup, editions.oldFiles);
    judged.forwardFirst = stage == TA_SwapMovingIn;
    return judged;
}

std::vector<TA_EditionFile> TA_BackupByItself(const std::string& libraryFolder, std::string* whyNot)
{
    const std::string backup = libraryFolder + "Backup/";
    *whyNot = TA_WhyEditionIsNotWhole(backup, "backed-up");
    if (!whyNot->empty()) return {};
    std::vector<TA_EditionFile> files =
        BackupEdition(libraryFolder, TA_EditionFileNames(backup), TA_EditionFileNames(libraryFolder + "Update/"));
    if (files.empty()) *whyNot = "its files cannot be read (" + backup + ")";
    return files;
}

std::optional<TA_Way> TA_WayBack(const std::string& libraryFolder, TA_Editions* editions, bool* backupByItself,
                                 std::string* whyNot)
{
    *backupByItself = false;
    whyNot->clear();
    if (std::optional<TA_Way> back = TA_JudgeFolder(libraryFolder, *editions, TA_SwapRestoring).back) return back;
    TA_Editions byBackup = *editions;
    byBackup.oldFiles = TA_BackupByItself(libraryFolder, whyNot);
    std::optional<TA_Way> back = TA_JudgeFolder(libraryFolder, byBackup, TA_SwapRestoring).back;
    if (!back) return std::nullopt;
    *editions = std::move(byBackup);
    *backupByItself = true;
    return back;
}

TA_SwapJudgement TA_JudgeSwap(const std::string& libraryFolder, const std::string& stage)
{
    TA_SwapJudgement judged;
    const std::string recordPath = libraryFolder + TA_EditionsRecordName;
    const platform::SealedFile sealed = platform::ReadSealedFile(recordPath, TA_LongestEditionsRecord);
    if (sealed.state == platform::SealedFileState::Missing) {
        judged.found.push_back("The arcade's unfinished swap has no record of its editions (" + recordPath +
                               "); it is judged by the files in Update/ and Backup/ alone.");
    } else if (const std::string why = WhyNotBelieved(libraryFolder, sealed, &judged.editions); !why.empty()) {
        judged.record = TA_RecordFound::NotBelieved;
        judged.found.push_back("The arcade's record of its editions " + recordPath + " counts as none (" + why +
                               "); the swap is judged by the files in Update/ and Backup/ alone.");
    } else {
        judged.record = TA_RecordFound::Believed;
    }
    if (judged.record != TA_RecordFound::Believed) {
        judged.editions = EditionsOfTheFiles(libraryFolder, stage, &judged.found);
        judged.unjudged = UnjudgedFiles(libraryFolder, judged.editions.oldFiles);
    }
    judged.judgement = TA_JudgeFolder(libraryFolder, judged.editions, stage);
    // A restore that found the record short of the backup took the backup as it is; a later start finishes it so.
    if (judged.record == TA_RecordFound::Believed && judged.judgement.held == TA_Held::Neither &&
        !judged.judgement.back) {
        bool byItself = false;
        std::string whyNot;
        if (std::optional<TA_Way> back = TA_WayBack(libraryFolder, &judged.editions, &byItself, &whyNot)) {
            judged.judgement.back = std::move(back);
            judged.found.push_back("The arcade's record of its editions does not describe the backup in " +
                                   libraryFolder + "Backup/; the backup, whole by itself, is the way back.");
        }
    }
    return judged;
}
