/*
 * Holds the top list in memory as campaign groups of up to ten entries, converts it to and from a
 * plain byte layout, and loads and saves it in a folder. Load parses through PlainReader, which
 * checks the bytes left before every read, and builds the groups aside so a failed parse leaves
 * the list as it was. A save writes the plain bytes to temp.tmp, scrambles that file into
 * TopList.cdf and then empties temp.tmp, while a load unscrambles in memory. The list's fileLoad
 * carries the load's verdict to the save, which will not overwrite a file that was there but could
 * not be read.
 */
#include "GP_TopList.h"

#include <algorithm>
#include <utility>

#include "GP_RecordBytes.h"
#include "platform/replace_file.h"
#include "platform/unique_file.h"

namespace {

// Far above any real top list (a few campaigns of ten results); a larger list is not ours.
constexpr std::size_t kMaxTopListFileBytes = 64u << 20;

// Cuts to MaxTextLength characters, so a 2000-character name keeps its first 1023 and always fits
// ReadText's window.
std::string Text(std::string_view text) { return std::string(text.substr(0, CGP_TopList::MaxTextLength)); }

TopListEntry MakeEntry(std::string_view playerName, std::string_view dateText, std::int32_t score)
{
    // scoreText is filled from the score at creation, so both always agree.
    return {Text(playerName), Text(dateText), score, std::to_string(score)};
}

void AppendText(std::string& plain, const std::string& text)
{
    // At most 1023 characters and then a NUL, the layout ReadText expects.
    plain.append(text, 0, CGP_TopList::MaxTextLength);
    plain.push_back('\0');
}

void AppendLe32(std::string& plain, std::uint32_t value)
{
    // Stored little-endian, the same order Read32 reads back.
    std::uint8_t bytes[4];
    GP_StoreLe32(bytes, value);
    plain.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Reads the plain layout front to back, every read bounded by the bytes left.
class PlainReader {
public:
    explicit PlainReader(std::string_view plain) : plain_(plain) {}

    bool Read16(std::uint16_t* value)
    {
        // offset_ only grows by amounts already checked against the size, so this subtraction
        // never underflows.
        if (plain_.size() - offset_ < 2) return false;
        *value = GP_LoadLe16(Bytes());
        offset_ += 2;
        return true;
    }

    bool Read32(std::uint32_t* value)
    {
        if (plain_.size() - offset_ < 4) return false;
        *value = GP_LoadLe32(Bytes());
        offset_ += 4;
        return true;
    }

    // A NUL-terminated text of at most 1023 characters.
    GP_TopListLoadResult ReadText(std::string* text)
    {
        // The window holds up to 1024 bytes. If 10 bytes remain with no NUL, the window is 10 and
        // the result is Cut. If 1024 bytes have no NUL, the result is TextTooLong.
        const std::size_t window = std::min(plain_.size() - offset_, CGP_TopList::MaxTextLength + 1);
        const std::size_t end = plain_.substr(offset_, window).find('\0');
        if (end == std::string_view::npos)
            return window > CGP_TopList::MaxTextLength ? GP_TopListTextTooLong : GP_TopListCut;
        *text = std::string(plain_.substr(offset_, end));
        // Moves past the NUL as well, so the next read starts on the following field.
        offset_ += end + 1;
        return GP_TopListLoaded;
    }

private:
    const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(plain_.data() + offset_); }

    std::string_view plain_;
    std::size_t offset_ = 0;
};

GP_TopListLoadResult ReadEntry(PlainReader& reader, TopListEntry* entry)
{
    // Reads the name, then the date, and returns the first failure unchanged.
    GP_TopListLoadResult result = reader.ReadText(&entry->playerName);
    if (result == GP_TopListLoaded) result = reader.ReadText(&entry->dateText);
    if (result != GP_TopListLoaded) return result;
    std::uint32_t score = 0;
    if (!reader.Read32(&score)) return GP_TopListCut;
    // The unsigned field is reinterpreted, so a stored 0xFFFFFFFF reads back as a score of -1.
    entry->score = static_cast<std::int32_t>(score);
    entry->scoreText = std::to_string(entry->score);
    return GP_TopListLoaded;
}

GP_TopListLoadResult ReadGroup(PlainReader& reader, TopListGroup* group)
{
    const GP_TopListLoadResult result = reader.ReadText(&group->campaignName);
    if (result != GP_TopListLoaded) return result;
    std::uint32_t count = 0;
    if (!reader.Read32(&count)) return GP_TopListCut;
    // The check comes before any entry is read, because entries is a fixed array of EntryCount.
    if (count > TopListGroup::EntryCount) return GP_TopListTooManyEntries;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Entries fill from the top. Slots past count keep their empty default names, and
        // UsedCount stops at the first of them.
        const GP_TopListLoadResult entryResult = ReadEntry(reader, &group->entries[i]);
        if (entryResult != GP_TopListLoaded) return entryResult;
    }
    return GP_TopListLoaded;
}

// Leaves the intermediate empty, as it is between a load or save and the next. Nothing reads it but the save that
// has just written it, so an intermediate that cannot be emptied harms nothing.
void EmptyFile(const std::string& path) { platform::OpenUniqueFile(path, "wb"); }

// Reads "TopList.cdf" into the list, unscrambled in memory. A list of no groups is a sound empty list.
GP_ScoreFileLoad LoadStoredList(CGP_TopList& list, const std::string& folder)
{
    // The stored file may be twice the plain cap, because scrambling doubles every byte.
    return GP_LoadScoreFile(GP_TopListFilePath(folder), kMaxTopListFileBytes * 2, [&](std::string_view stored) {
        const GP_TopListLoadResult result = list.Load(GP_UnscrambleBytes(stored));
        // NoGroups counts as sound. Load returns before touching groups, so a freshly made list
        // stays empty.
        return result == GP_TopListLoaded || result == GP_TopListNoGroups;
    });
}

}  // namespace

// Counts up to the first empty entry. With names in slots 0 to 2 and slot 3 empty, the result is
// 3.
int TopListGroup::UsedCount() const
{
    int used = 0;
    while (used < EntryCount && !entries[used].IsEmpty()) ++used;
    return used;
}

bool TopListGroup::Insert(std::string_view playerName, std::string_view dateText, std::int32_t score)
{
    const int used = UsedCount();
    int place = 0;
    while (place < used && entries[place].score >= score) ++place;
    // place reaches 10 only when all ten slots are used and every score is at or above the new
    // one.
    if (place == EntryCount) return false;
    // Shifts entries from place downward by one slot. The tenth entry drops off, and it is already
    // empty when the group is not full.
    std::move_backward(entries.begin() + place, entries.end() - 1, entries.end());
    entries[place] = MakeEntry(playerName, dateText, score);
    return true;
}

bool CGP_TopList::Insert(std::string_view campaignName, std::string_view playerName, std::string_view dateText,
                         std::int32_t score, bool hiddenMode)
{
    // In hidden mode nothing is added, and the caller sees false.
    if (hiddenMode) return false;
    // Names must match exactly, and groups stay in the order they were created.
    for (const auto& group : groups)
        if (group->campaignName == campaignName) return group->Insert(playerName, dateText, score);
    // The cap keeps the group count inside the 16-bit field that PlainBytes writes.
    if (groups.size() >= MaxGroups) return false;
    auto group = std::make_unique<TopListGroup>();
    group->campaignName = Text(campaignName);
    // A new group starts with this result in its top slot, and the other slots stay empty.
    group->entries[0] = MakeEntry(playerName, dateText, score);
    groups.push_back(std::move(group));
    return true;
}

void CGP_TopList::InsertResultsOf(const CGP_TopList& other)
{
    for (const auto& group : other.groups)
        for (int i = 0; i < group->UsedCount(); ++i) {
            const TopListEntry& entry = group->entries[i];
            // Insert places a result below equal scores, so each merged result lands below equal
            // results already here. Results that miss the ten are dropped.
            Insert(group->campaignName, entry.playerName, entry.dateText, entry.score, false);
        }
}

const TopListGroup* CGP_TopList::Find(std::string_view campaignName) const
{
    for (const auto& group : groups)
        if (group->campaignName == campaignName) return group.get();
    return nullptr;
}

std::string CGP_TopList::PlainBytes() const
{
    // The 4-byte header holds the magic and then the group count, each a little-endian 16-bit
    // value.
    std::string plain(4, '\0');
    GP_StoreLe16(reinterpret_cast<std::uint8_t*>(plain.data()), Magic);
    GP_StoreLe16(reinterpret_cast<std::uint8_t*>(plain.data()) + 2, static_cast<std::uint16_t>(groups.size()));
    for (const auto& group : groups) {
        AppendText(plain, group->campaignName);
        const int used = group->UsedCount();
        // Only used entries are written, so the count never exceeds the 10 that ReadGroup accepts.
        AppendLe32(plain, static_cast<std::uint32_t>(used));
        for (int i = 0; i < used; ++i) {
            AppendText(plain, group->entries[i].playerName);
            AppendText(plain, group->entries[i].dateText);
            AppendLe32(plain, static_cast<std::uint32_t>(group->entries[i].score));
        }
    }
    return plain;
}

GP_TopListLoadResult CGP_TopList::Load(std::string_view plain)
{
    PlainReader reader(plain);
    std::uint16_t fileMagic = 0;
    std::uint16_t count = 0;
    // Fewer than 2 bytes, or a different magic, gives Foreign.
    if (!reader.Read16(&fileMagic) || fileMagic != Magic) return GP_TopListForeign;
    if (!reader.Read16(&count)) return GP_TopListCut;
    if (count == 0) return GP_TopListNoGroups;
    // Groups are built in a separate vector, so any failed group returns and leaves groups
    // untouched.
    std::vector<std::unique_ptr<TopListGroup>> loaded;
    for (std::uint16_t i = 0; i < count; ++i) {
        auto group = std::make_unique<TopListGroup>();
        const GP_TopListLoadResult result = ReadGroup(reader, group.get());
        if (result != GP_TopListLoaded) return result;
        loaded.push_back(std::move(group));
    }
    groups = std::move(loaded);
    return GP_TopListLoaded;
}

std::string GP_TopListFilePath(const std::string& folder) { return folder + "/TopList.cdf"; }
std::string GP_TopListTempPath(const std::string& folder) { return folder + "/temp.tmp"; }

std::unique_ptr<CGP_TopList> GP_LoadTopListFile(const std::string& folder)
{
    auto list = std::make_unique<CGP_TopList>();
    list->fileLoad = LoadStoredList(*list, folder);
    // temp.tmp is emptied whatever the load found.
    EmptyFile(GP_TopListTempPath(folder));
    return list;
}

bool GP_SaveTopListFile(CGP_TopList& list, const std::string& folder)
{
    // A list whose file was not read holds only this run's results: they join the stored ones once those can be
    // read, and until then nothing is written over them.
    if (!GP_MayWriteOver(list.fileLoad)) {
        CGP_TopList stored;
        stored.fileLoad = LoadStoredList(stored, folder);
        // If the file still cannot be read, nothing is written. LoadStoredList has already
        // reported why.
        if (!GP_MayWriteOver(stored.fileLoad)) return false;
        // This run's results are added to the stored ones, each below stored results of equal
        // score.
        stored.InsertResultsOf(list);
        list.groups = std::move(stored.groups);
        // The list now takes the merged groups and a verdict that allows writing, so later saves
        // skip this second read.
        list.fileLoad = stored.fileLoad;
    }
    const std::string temp = GP_TopListTempPath(folder);
    const std::string path = GP_TopListFilePath(folder);
    // The scramble runs only when temp.tmp was written, and it reads temp.tmp back from disk
    // rather than from memory.
    const bool stored = platform::ReplaceFileWhole(temp, list.PlainBytes()) && GP_ScrambleFile(temp, path);
    // errno at this point comes from whichever of the two steps failed.
    if (!stored) GP_SayNotSaved(path);
    // temp.tmp is emptied even after a failed save.
    EmptyFile(temp);
    return stored;
}
