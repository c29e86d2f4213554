/*
 * Checks GP_ReadLayerRecord. It reads, from a FILE, a group count, then that many counted lists of
 * u32 IDs, then a counted drawing order, into a GP_LevelListsRecord. Stream writes its values
 * little-endian to a temporary file and rewinds it, so the reader starts at the first value. The
 * cases are a plain record, a group longer than the entry cap, and damaged records that must be
 * refused with their own result.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "GP_LevelLists.h"

namespace {

// A stream holding the u32 values, little-endian.
class Stream {
public:
    // The temporary file goes away when it is closed. Each value is written low byte first, so
    // 0x60015 becomes the bytes 15 00 06 00.
    explicit Stream(const std::vector<std::uint32_t>& values) : file(std::tmpfile())
    {
        for (std::uint32_t v : values) {
            const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                           static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
            std::fwrite(bytes, 1, 4, file);
        }
        std::rewind(file);
    }
    ~Stream() { std::fclose(file); }
    std::FILE* file;
};

TEST(LayerRecord, GroupsAndDrawingOrderAreReadForEveryObjectList)
{
    // Read with 4 lists: a group count of 2, then group 0 with 2 IDs and group 1 with 1 ID, then a
    // drawing order of 3. Groups 2 and 3 stay empty.
    Stream stream({2, 2, 0x60015, 0x60022, 1, 0x90000, 3, 0x30002, 0x30000, 0x30001});
    GP_LevelListsRecord record;
    ASSERT_EQ(GP_ReadLayerRecord(stream.file, 4, record), GP_LayerRead);
    ASSERT_EQ(record.groups.size(), 4u);
    EXPECT_EQ(record.groups[0], (std::vector<std::uint32_t>{0x60015, 0x60022}));
    EXPECT_EQ(record.groups[1], (std::vector<std::uint32_t>{0x90000}));
    EXPECT_TRUE(record.groups[3].empty());
    EXPECT_EQ(record.drawOrder, (std::vector<std::uint32_t>{0x30002, 0x30000, 0x30001}));
}

TEST(LayerRecord, AGroupOfMoreThan65535IdsIsReadWholeAndKeepsItsCap)
{
    std::vector<std::uint32_t> values = {1, 70000};
    for (std::uint32_t i = 0; i < 70000; ++i) values.push_back(0x70000 + i);
    values.insert(values.end(), {1, 0x30000});
    Stream stream(values);
    GP_LevelListsRecord record;
    ASSERT_EQ(GP_ReadLayerRecord(stream.file, 1, record), GP_LayerRead);
    // The group keeps only its first MaxGroupEntries IDs, but all 70000 are consumed, so the
    // drawing order is read from the right place.
    EXPECT_EQ(record.groups[0].size(), GP_LevelListsRecord::MaxGroupEntries);
    EXPECT_EQ(record.groups[0].back(), 0x70000 + GP_LevelListsRecord::MaxGroupEntries - 1);
    EXPECT_EQ(record.drawOrder, (std::vector<std::uint32_t>{0x30000}));  // read after all 70000 IDs
}

TEST(LayerRecord, DamagedRecordsAreRefused)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> values;
        GP_LayerReadResult result;
    };
    // Every case is read with 2 lists, so a count of 3 groups is refused. Counts that run past the
    // end of the file give GP_LayerCut, while zero groups and an empty drawing order read fine.
    const std::vector<Case> cases = {
        {"empty", {}, GP_LayerCut},
        {"more groups than lists", {3, 0, 0, 0, 0}, GP_LayerTooManyGroups},
        {"a count past the end", {1, 0xFFFFFFFF, 5, 6}, GP_LayerCut},
        {"no drawing order", {1, 1, 0x60015}, GP_LayerCut},
        {"a drawing order past the end", {0, 0xFFFFFFFF, 0x30000}, GP_LayerCut},
        {"nothing drawn", {0, 0}, GP_LayerRead},
    };
    for (const Case& c : cases) {
        Stream stream(c.values);
        GP_LevelListsRecord record;
        EXPECT_EQ(GP_ReadLayerRecord(stream.file, 2, record), c.result) << c.name;
        if (c.result == GP_LayerRead) {
            EXPECT_TRUE(record.drawOrder.empty()) << c.name;
        }
    }
}

}  // namespace
