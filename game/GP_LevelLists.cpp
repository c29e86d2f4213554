/*
 * Reads a campaign's layer resource and builds the level's object lists from it.
 * GP_ReadLayerRecord parses little-endian counts and IDs into a record and reports any short read
 * or excess group count as an error value. LoadLevelLists creates one object list per level-list
 * name, then validates every draw-order ID against those lists. Only after every check passes does
 * it take over the groups. A failure throws a fatal exception that carries the campaign text shown
 * to the player.
 */
#include "GP_LevelLists.h"

#include "GP_Exception.h"
#include "GP_GameMainFrame.h"
#include "GP_IOManager.h"
#include "GP_NameGroup.h"
#include "GP_NameServer.h"
#include "GP_ObjectList.h"

namespace {

constexpr const char* kCampaignPlayerText =
    "Unable to locate campaign files.\nYour campaign files are possibly corrupted or\nhave an inproper version.\n"
    "You may need to reinstall the game.";
// Name-server resource kind whose name count gives the number of object lists, and which
// draw-order IDs must belong to.
constexpr std::uint32_t kLevelListKind = 11;
constexpr std::uint32_t kLayerResource = 0;

bool ReadU32(std::FILE* stream, std::uint32_t& value)
{
    std::uint8_t bytes[4];
    if (std::fread(bytes, 1, 4, stream) != 4) return false;
    // Assembled byte by byte, so the host's byte order does not matter: bytes 01 02 00 00 give
    // 0x201, or 513. The top byte is widened first so that shifting it by 24 stays unsigned.
    value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return true;
}

bool ReadGroup(std::FILE* stream, std::vector<std::uint32_t>& group)
{
    std::uint32_t count = 0;
    if (!ReadU32(stream, count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t id = 0;
        if (!ReadU32(stream, id)) return false;
        // IDs past the cap are still read, which keeps the stream in step for the groups and the
        // draw order that follow.
        if (group.size() < GP_LevelListsRecord::MaxGroupEntries) group.push_back(id);
    }
    return true;
}

}  // namespace

GP_LayerReadResult GP_ReadLayerRecord(std::FILE* stream, std::uint32_t listCount, GP_LevelListsRecord& record)
{
    // Every list gets an empty group up front, so lists beyond groupCount stay empty, and
    // groups[j] exists for each j that passes the check below.
    record.groups.assign(listCount, {});
    record.drawOrder.clear();
    std::uint32_t groupCount = 0;
    if (!ReadU32(stream, groupCount)) return GP_LayerCut;
    // This check comes before any group is indexed, so a group count above listCount cannot write
    // past the vector.
    if (groupCount > listCount) return GP_LayerTooManyGroups;
    for (std::uint32_t j = 0; j < groupCount; ++j) {
        if (!ReadGroup(stream, record.groups[j])) return GP_LayerCut;
    }
    std::uint32_t drawCount = 0;
    if (!ReadU32(stream, drawCount)) return GP_LayerCut;
    for (std::uint32_t k = 0; k < drawCount; ++k) {
        std::uint32_t id = 0;
        if (!ReadU32(stream, id)) return GP_LayerCut;
        record.drawOrder.push_back(id);
    }
    return GP_LayerRead;
}

// A damaged layer resource ends the game as a damaged campaign pack does; nothing of it is kept.
void CGP_GameMainFrame::LoadLevelLists()
{
    objectLists.clear();
    drawOrder.clear();
    IDGroups.clear();
    const std::uint32_t listCount = names ? names->GetCount(kLevelListKind) : 0;
    for (std::uint32_t i = 0; i < listCount; ++i) objectLists.push_back(std::make_unique<CGP_ObjectList>(this));
    std::FILE* stream = ioManager ? ioManager->OpenRead(kLayerResource) : nullptr;
    if (!stream)
        throw CGP_FatalExeption(GP_MainFrameModule, __LINE__, "The layer resource cannot be read", kCampaignPlayerText,
                                0);
    GP_LevelListsRecord record;
    const GP_LayerReadResult result = GP_ReadLayerRecord(stream, listCount, record);
    // A stream that belongs to a shared pack stays open for other readers. It is closed before the
    // result is checked, so it is also closed on the error path.
    if (!ioManager->packShared) std::fclose(stream);
    if (result != GP_LayerRead)
        throw CGP_FatalExeption(GP_MainFrameModule, __LINE__, FormatNew("The layer resource is damaged (%d)", result),
                                kCampaignPlayerText, 0);
    for (std::uint32_t id : record.drawOrder) {
        // The upper 16 bits of an ID select its name group. The ID is accepted only if that group
        // is of the level-list kind and its index names one of the lists created above.
        const GP_NameGroup* group = names->GetGroup(id >> 16);
        const std::int32_t index = names->GetIndex(id);
        if (!group || group->resourceKind != kLevelListKind || index < 0 ||
            static_cast<std::uint32_t>(index) >= listCount)
            throw CGP_FatalExeption(GP_MainFrameModule, __LINE__,
                                    FormatNew("The drawing order names %X, no object list", id), kCampaignPlayerText,
                                    0);
        drawOrder.push_back(GP_DrawOrderEntry{index, objectLists[static_cast<std::size_t>(index)].get()});
    }
    // The groups are moved in only after every draw-order ID has passed, so a throw above leaves
    // IDGroups empty.
    IDGroups = std::move(record.groups);
}
