/*
 * Reads and writes a sprite definition record in a fixed order: the header, a state count, that
 * many states (each checked on reading), then four block arrays whose counts come from the header.
 * Write always writes the full StateCount states. Before writing, it takes the header's counts
 * from the vectors and sets each size field.
 */
#include "GP_SpriteRecords.h"

#include "GP_BinaryServer.h"
#include "GP_Exception.h"
#include "GP_IOManager.h"
#include "GP_NameServer.h"
#include "GP_RecordBounds.h"

namespace {

constexpr const char* SpriteRecordsModule = "GP_SpriteRecords";

template <typename Block>
void ReadBlocks(CGP_BinaryServer& binary, std::vector<Block>& blocks, std::uint16_t count)
{
    // Count default blocks are made first, then each is filled with raw bytes; a count of 0 leaves
    // the vector empty.
    blocks.assign(count, Block{});
    for (Block& block : blocks) binary.ReadData(&block, sizeof(Block));
}

template <typename Block>
void WriteBlocks(CGP_BinaryServer& binary, std::vector<Block>& blocks)
{
    for (Block& block : blocks) {
        // Each block's size field is set to its struct size before it is written.
        block.size = sizeof(Block);
        binary.WriteData(&block);
    }
}

[[noreturn]] void ThrowTooManyStates(const CGP_BinaryServer& binary, unsigned count)
{
    const std::uint32_t id = binary.currentID;
    // The definition's name is looked up only when the server has an IO manager with names;
    // otherwise the message says "none".
    const char* name =
        binary.io && binary.io->names ? binary.io->names->GetName(GP_IndexOf(id), GP_GroupOf(id)) : nullptr;
    throw CGP_FatalExeption(SpriteRecordsModule, __LINE__,
                            FormatNew("Sprite definition %s has %u states; at most %d are allowed",
                                      name ? name : "none", count, GP_SpriteRecord::StateCount),
                            nullptr, 1);
}

// The state's rectangles within the records' bounds and its frame count within a frame grid's; its grid of
// columns x rows is checked when its frames are cut.
void CheckState(const CGP_BinaryServer& binary, const GP_SpriteState& state)
{
    if (!GP_WithinExtent(state.frameRect)) binary.ThrowOutOfBounds(__LINE__, "frame rectangle");
    if (!GP_WithinExtent(state.collisionRect)) binary.ThrowOutOfBounds(__LINE__, "collision rectangle");
    GP_CheckFrameCount(binary, state.frameCount, "frame count");
}

}  // namespace

void GP_SpriteRecord::Read(CGP_BinaryServer& binary)
{
    binary.ReadData(&header, sizeof header);
    std::uint16_t stateCount = 0;
    binary.Read(stateCount);
    // This throws before any state is read. With fewer states than StateCount, the remaining
    // states keep whatever values they held.
    if (stateCount > StateCount) ThrowTooManyStates(binary, stateCount);
    for (int s = 0; s < stateCount; ++s) {
        binary.ReadData(&states[s], sizeof(GP_SpriteState));
        CheckState(binary, states[s]);
    }
    // This order must match the order in Write.
    ReadBlocks(binary, spawns1, header.spawnCount1);
    ReadBlocks(binary, weapons, header.weaponCount);
    ReadBlocks(binary, attachments, header.attachCount);
    ReadBlocks(binary, spawns2, header.spawnCount2);
}

void GP_SpriteRecord::Write(CGP_BinaryServer& binary)
{
    header.size = sizeof header;
    // The counts come from the vectors, so a later Read expects exactly the blocks written below.
    header.spawnCount1 = static_cast<std::uint16_t>(spawns1.size());
    header.weaponCount = static_cast<std::uint16_t>(weapons.size());
    header.attachCount = static_cast<std::uint16_t>(attachments.size());
    header.spawnCount2 = static_cast<std::uint16_t>(spawns2.size());
    binary.WriteData(&header);
    // All states are written, so a record read with fewer states is saved with the full count,
    // which Read accepts.
    binary.Write(static_cast<std::uint16_t>(StateCount));
    for (GP_SpriteState& state : states) {
        state.size = sizeof state;
        binary.WriteData(&state);
    }
    WriteBlocks(binary, spawns1);
    WriteBlocks(binary, weapons);
    WriteBlocks(binary, attachments);
    WriteBlocks(binary, spawns2);
}
