/*
 * Tests the blit-type registry and the pixel routines it hands out. Each registered type maps a
 * key of source bits and encoding plus destination bits and encoding to a draw function, and
 * FindDrawFunction answers from a cache keyed by MakeBlitCacheKey. Adding a key again replaces the
 * entry and empties that cache. RegisterBlitTypes swaps plain and SSE2 variants in place, and the
 * last test restores the registration that suits the CPU so later tests see it. Opacity, params
 * and the byte-filling, 565-to-555 and 565-to-8888 routines are checked against fixed numbers and
 * against each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <tuple>

#include "BlitFixtures.h"
#include "blit/Blit555.h"
#include "blit/Expand565.h"
#include "blit/PixelTables.h"
#include "foundation/CFileBuf.h"
#include "platform/cpu_features.h"

using platform::Rect;
using namespace blit_test;

namespace {

using Key = std::tuple<int, int, int, int>;

// Probes every pairing of 4 depths and 3 encodings on each side, 144 lookups, and keeps the keys
// that return a function. An entry outside this grid stays invisible here, which is why the test
// below also compares GetEntryCount.
std::set<Key> KeysOf(const BlitType& type)
{
    std::vector<std::pair<int, int>> formats;
    for (int bits : {8, 16, 24, 32})
        for (int kind : {0, static_cast<int>(kFrameEncodingBands), static_cast<int>(kFrameEncodingAlpha)})
            formats.push_back({bits, kind});
    std::set<Key> keys;
    for (auto [sb, sk] : formats)
        for (auto [db, dk] : formats)
            if (type.Lookup(sb, sk, db, dk)) keys.insert({sb, sk, db, dk});
    return keys;
}

TEST(BlitTypeRegistryTest, EveryNamedTypeHoldsExactlyItsKeys)
{
    // Short aliases, so the key tables below fit in columns.
    constexpr int B = kFrameEncodingBands, A = kFrameEncodingAlpha;
    // 19 keys; the SSE2 swap test below expects the same count after re-registration.
    const std::set<Key> normal = {{8, 0, 8, 0},   {8, 0, 16, 0},  {8, 0, 24, 0},  {8, 0, 32, 0},  {16, 0, 8, 0},
                                  {16, 0, 16, 0}, {16, 0, 24, 0}, {16, 0, 32, 0}, {24, 0, 8, 0},  {24, 0, 16, 0},
                                  {24, 0, 24, 0}, {24, 0, 32, 0}, {32, 0, 24, 0}, {32, 0, 32, 0}, {8, B, 8, 0},
                                  {8, B, 16, 0},  {16, A, 16, 0}, {16, A, 24, 0}, {16, A, 32, 0}};
    const std::set<Key> mask = {{8, 0, 8, 0},   {8, 0, 16, 0},  {8, 0, 24, 0},  {8, 0, 32, 0},  {16, 0, 16, 0},
                                {16, 0, 24, 0}, {16, 0, 32, 0}, {24, 0, 24, 0}, {24, 0, 32, 0}, {32, 0, 24, 0},
                                {32, 0, 32, 0}, {8, B, 8, 0},   {8, B, 16, 0},  {16, A, 16, 0}, {16, A, 32, 0},
                                {24, A, 24, 0}, {24, A, 32, 0}};
    // One set shared by all three blend types: they must register identical keys.
    const std::set<Key> blend = {{8, 0, 8, 0},   {16, 0, 16, 0}, {24, 0, 24, 0}, {32, 0, 24, 0},
                                 {32, 0, 32, 0}, {8, B, 8, 0},   {16, A, 16, 0}, {24, A, 24, 0}};
    // Listed in registration order: Find of each name must return its index i.
    const std::pair<const char*, const std::set<Key>*> expected[] = {{"Normal", &normal},
                                                                     {"Transparent Mask", &mask},
                                                                     {"Blend Black Bias", &blend},
                                                                     {"Blend Test Light", &blend},
                                                                     {"Blend Amplify Light", &blend}};
    BlitTypeList& list = GetBlitTypeList();
    // Fatal, so the loop's indices 0..4 are known to be valid.
    ASSERT_EQ(list.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.Find(expected[i].first), i);
        BlitType* type = list.GetType(list.GetValue(i));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(KeysOf(*type), *expected[i].second) << expected[i].first;
        // Catches entries whose depth or encoding falls outside the probed grid, which KeysOf
        // cannot see.
        EXPECT_EQ(type->GetEntryCount(), static_cast<int>(expected[i].second->size())) << expected[i].first;
    }
    // Blit555Type is not in the list and only draws onto 16-bit destinations.
    EXPECT_EQ(KeysOf(Blit555Type()), (std::set<Key>{{8, 0, 16, 0}, {16, 0, 16, 0}, {24, 0, 16, 0}}));
}

// Empty bodies: only the two distinct addresses matter to the tests.
void DrawA(CFrameInterface*, const Rect&, CFrameInterface*, const Rect&, BlitType*) {}
void DrawB(CFrameInterface*, const Rect&, CFrameInterface*, const Rect&, BlitType*) {}

// An empty type of its own, so registering into it never touches the shared registered types.
struct PlainType : BlitType {};

TEST(BlitTypeRegistryTest, ANameAddedAloneKeepsTheNamesAndTheTypesInStep)
{
    PlainType type;
    BlitTypeList list;
    // Adding through the NamedList base adds a name with no type beside it.
    NamedList& named = list;
    const int alone = named.Add("Alone");
    const int typed = list.Add("Typed", &type);
    EXPECT_EQ(list.Find("Typed"), typed);
    EXPECT_EQ(list.GetType(typed), &type);
    // The name added alone still has a slot, so the typed name's index finds its own type and not
    // a neighbour's.
    EXPECT_EQ(list.GetType(alone), nullptr);
}

TEST(BlitTypeRegistryTest, AddingAKeyAgainReplacesItInPlaceAndDropsTheCache)
{
    PlainType type;
    type.AddDrawFunction(8, 0, 8, 0, DrawA);
    type.AddDrawFunction(16, 0, 16, 0, DrawA);
    auto source = NumberedFrame(2, 2, 8), destination = NumberedFrame(2, 2, 8);
    // Fills the cache for the key of two 8-bit unencoded frames.
    EXPECT_EQ(type.FindDrawFunction(*source, *destination), DrawA);
    type.AddDrawFunction(8, 0, 8, 0, DrawB);
    // The second registration of 8,0,8,0 replaced the first, so the count stays 2.
    EXPECT_EQ(type.GetEntryCount(), 2);
    EXPECT_EQ(type.Lookup(8, 0, 8, 0), DrawB);
    // DrawB here shows the cached DrawA was dropped. Without that, the stale function would still
    // be returned.
    EXPECT_EQ(type.FindDrawFunction(*source, *destination), DrawB);
    // A PlainType keeps the base's answers: ZeroQuery gives 0 for these arguments and IsPlainCopy
    // holds.
    EXPECT_EQ(type.ZeroQuery(3, 4), 0);
    EXPECT_TRUE(type.IsPlainCopy());
}

// Frames without a format make the key 0, the key of an empty cache: registering again leaves them no function.
TEST(BlitTypeRegistryTest, RegisteringAgainEmptiesTheCache)
{
    PlainType type;
    type.AddDrawFunction(8, 0, 8, 0, DrawA);
    CFrame none, alsoNone;
    auto source = NumberedFrame(2, 2, 8), destination = NumberedFrame(2, 2, 8);
    // Primes the cache so that re-registering has something to drop.
    EXPECT_EQ(type.FindDrawFunction(*source, *destination), DrawA);
    type.AddDrawFunction(8, 0, 8, 0, DrawB);
    EXPECT_EQ(type.FindDrawFunction(none, alsoNone), nullptr);
    // After the empty lookup, real frames still reach the new function through Lookup.
    EXPECT_EQ(type.FindDrawFunction(*source, *destination), DrawB);
}

TEST(BlitTypeRegistryTest, FlagsOutsideTheKeyShareTheCachedAnswerAndMissingKeysDrawNothing)
{
    PlainType type;
    type.AddDrawFunction(16, 0, 16, 0, DrawA);
    auto plain = NumberedFrame(2, 2, 16), destination = NumberedFrame(2, 2, 16);
    // The same pixels read in place from a file held in memory: borrowed data.
    CMemoryFileBuf file;
    // Round-trips the frame through memory; reading with true keeps the pixels in the file's
    // buffer.
    ASSERT_TRUE(plain->WriteFrameFile(file));
    file.Seek(0);
    CFrame borrowed;
    ASSERT_TRUE(borrowed.ReadFrameFile(file, true));
    // The borrowed copy differs from the original only by kFrameBorrowed.
    ASSERT_EQ(borrowed.GetFlags() & ~plain->GetFlags(), kFrameBorrowed);
    // The source's part sits in the upper 16 bits and the destination's in the lower, each 0x40
    // for these 16-bit unencoded frames.
    EXPECT_EQ(MakeBlitCacheKey(*plain, *destination), (0x40u << 16) | 0x40u);
    // The borrowed flag does not enter the key, so both frames share one cached answer.
    EXPECT_EQ(MakeBlitCacheKey(borrowed, *destination), MakeBlitCacheKey(*plain, *destination));
    EXPECT_EQ(type.FindDrawFunction(*plain, *destination), DrawA);
    EXPECT_EQ(type.FindDrawFunction(borrowed, *destination), DrawA);

    BlitType& normal = NormalBlitType();
    // Normal has 16,A onto 16, 24 and 32 bits but not onto 8, so this pairing has no function.
    auto encoded = EncodedFrame(2, 1, 16, kFrameEncodingAlpha, {RunPlane().Line({0x02, 1, 0})});
    auto eight = NumberedFrame(2, 1, 8);
    const std::vector<std::uint8_t> before = BytesOf(*eight);
    EXPECT_EQ(normal.FindDrawFunction(*encoded, *eight), nullptr);
    // With no function, Draw reports failure and leaves the destination's bytes exactly as they
    // were.
    EXPECT_FALSE(Draw(*eight, *encoded, Rect{0, 0, 2, 1}, Rect{0, 0, 2, 1}, normal));
    EXPECT_EQ(BytesOf(*eight), before);
}

TEST(BlitTypeRegistryTest, OpacityLevelsRoundToEvenAndStayInRange)
{
    struct Case {
        float opacity;
        int level;
        int levelValue;
    };
    // Level is opacity times 255, rounded and clamped to 0..255. For example, 0.5 gives 127.5,
    // which rounds to 128; 0.999 gives 254.7, which rounds to 255; 2.0 and -1.0 clamp to 255 and
    // 0; NaN gives 0.
    const Case cases[] = {
        {1.0f, 255, 0}, {0.5f, 128, 2}, {0.0f, 0, 4},   {0.999f, 255, 0},
        {2.0f, 255, 0}, {-1.0f, 0, 4},  {0.6f, 153, 1}, {std::numeric_limits<float>::quiet_NaN(), 0, 4}};
    PlainType type;
    for (const Case& c : cases) {
        type.SetOpacity(c.opacity);
        EXPECT_EQ(type.GetLevel(), c.level) << c.opacity;
        EXPECT_EQ(type.GetLevelValue(), c.levelValue) << c.opacity;
        // NaN never compares equal, so its stored opacity cannot be checked. For every other case
        // the raw value is kept unclamped, so 2.0 reads back as 2.0.
        if (!std::isnan(c.opacity)) {
            EXPECT_EQ(type.GetOpacity(), c.opacity);
        }
    }
}

TEST(BlitTypeRegistryTest, ParamsAreTheOpacityFloatAndAStrayValueIsClamped)
{
    PlainType type;
    CMemoryFileBuf stream;
    const float stray = 7.5f;
    // The params are a single 4-byte float, read as the opacity.
    stream.Write(&stray, 4);
    stream.Seek(0);
    ASSERT_TRUE(type.ReadParams(stream));
    EXPECT_EQ(type.GetOpacity(), 7.5f);
    // The stored opacity stays 7.5 while the level clamps to 255.
    EXPECT_EQ(type.GetLevel(), 255);
    EXPECT_FALSE(type.ReadParams(stream));  // nothing left
}

TEST(BlitTypeTest, FillBytesCoversEveryAlignmentAndLength)
{
    // Offsets 0..3 cover each alignment within a 4-byte word, and lengths 0..11 cover partial and
    // whole words.
    for (int offset = 0; offset < 4; ++offset) {
        for (int length = 0; length < 12; ++length) {
            std::uint8_t buffer[20] = {};
            // Every byte of the pattern is 0x5a, so the result does not depend on which byte of
            // the word lands where.
            FillBytes(buffer + offset, 0x5a5a5a5au, static_cast<std::size_t>(length));
            for (int i = 0; i < 20; ++i)
                EXPECT_EQ(buffer[i], i >= offset && i < offset + length ? 0x5a : 0) << offset << " " << length;
        }
    }
}

TEST(Blit555Test, RepackingMatchesThePixelFormulaForEveryLengthAndAlignment)
{
    // Red keeps its 5 bits one place lower, and green loses its lowest bit: 0x07E0 becomes 0x03E0.
    EXPECT_EQ(Repack565To555(0xFFFF), 0x7FFF);
    EXPECT_EQ(Repack565To555(0xF800), 0x7C00);
    EXPECT_EQ(Repack565To555(0x07E0), 0x03E0);
    std::uint16_t from[24], plain[26], vector[26];
    // Varied pixels, so that lanes mixed up in the vector path show as differences.
    for (int i = 0; i < 24; ++i) from[i] = static_cast<std::uint16_t>(i * 0x9E37 + 0x1234);
    for (int start = 0; start < 2; ++start) {
        for (int count = 0; count <= 21; ++count) {
            std::fill(std::begin(plain), std::end(plain), 0xAAAA);
            std::fill(std::begin(vector), std::end(vector), 0xAAAA);
            // Writing from index 1 or 2 varies the destination's alignment. Lengths up to 21 cover
            // two runs of 8 16-bit lanes plus every tail.
            Repack565To555Plain(plain + start + 1, from, count);
            Repack565To555Sse2(vector + start + 1, from, count);
            // The whole buffers are compared, guard words included, so a stray write by either
            // variant fails.
            EXPECT_TRUE(std::equal(std::begin(plain), std::end(plain), std::begin(vector))) << count;
            // The word just past the row must keep its guard value.
            EXPECT_EQ(plain[start + 1 + count], 0xAAAA);
        }
    }
}

TEST(Expand565Test, VectorRowsGiveTheTablesBytesForEveryPixelLengthAndAlignment)
{
    std::vector<std::uint8_t> every(65536 * 2), plain(65536 * 4), vector(65536 * 4);
    // Each 16-bit pixel value is stored little-endian, low byte first.
    for (int p = 0; p < 65536; ++p) every[2 * p] = static_cast<std::uint8_t>(p), every[2 * p + 1] = p >> 8;
    Expand565To8888Plain(plain.data(), every.data(), 65536);
    Expand565To8888Sse2(vector.data(), every.data(), 65536);
    for (int p = 0; p < 65536; ++p) {
        const std::uint16_t pixel = static_cast<std::uint16_t>(p);
        // The expected bytes are blue, green, red, then an opaque 255.
        const std::uint8_t expected[4] = {Blue565(pixel), Green565(pixel), Red565(pixel), 255};
        ASSERT_EQ(std::memcmp(plain.data() + 4 * p, expected, 4), 0) << p;
        ASSERT_EQ(std::memcmp(vector.data() + 4 * p, expected, 4), 0) << p;
    }
    // Lengths around the eight-pixel step, from odd addresses: nothing written past the row.
    std::uint8_t from[40], row[80];
    // Arbitrary bytes, so the short rows below hold varied pixels.
    for (int i = 0; i < 40; ++i) from[i] = static_cast<std::uint8_t>(i * 37 + 11);
    for (int start = 0; start < 2; ++start) {
        for (int count = 0; count <= 17; ++count) {
            std::fill(std::begin(row), std::end(row), 0xAA);
            // With start 1, both the source and the destination sit at odd addresses.
            Expand565To8888Sse2(row + start, from + start, count);
            for (int x = 0; x < count; ++x) {
                // Rebuilds the little-endian pixel and compares against the plain row for it,
                // which was checked against the tables above.
                const int p = from[start + 2 * x] | from[start + 2 * x + 1] << 8;
                EXPECT_EQ(std::memcmp(row + start + 4 * x, plain.data() + 4 * p, 4), 0) << count << " " << x;
            }
            // The byte just past the row must keep its 0xAA guard.
            EXPECT_EQ(row[start + 4 * count], 0xAA) << count;
        }
    }
}

TEST(Blit555Test, EveryEntryWritesFiveFiveFivePixels)
{
    // The same checks run through BothVariants with simd false and then true.
    for (bool simd : {false, true}) {
        BothVariants variant(simd);
        CFrame host;
        host.Create(7, 1, 16);
        // Seven little-endian pixels: 0xFFFF, 0xF800, 0x07E0, 0x001F, 0xFFFF, 0, 0xFFFF.
        auto wide = FrameOf(7, 1, 16, {0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF});
        Draw(host, *wide, Rect{0, 0, 7, 1}, Rect{0, 0, 7, 1}, Blit555Type());
        const std::uint16_t expected[] = {0x7FFF, 0x7C00, 0x03E0, 0x001F, 0x7FFF, 0, 0x7FFF};
        for (int x = 0; x < 7; ++x) EXPECT_EQ(Pixel16(host, x, 0), expected[x]) << x << " simd " << simd;

        auto rgb = FrameOf(1, 1, 24, {0xFF, 0x00, 0xFF});
        Draw(host, *rgb, Rect{0, 0, 1, 1}, Rect{0, 0, 1, 1}, Blit555Type());
        // Full red and full blue with no green: 0x7C1F.
        EXPECT_EQ(Pixel16(host, 0, 0), 0x7C1F);
        auto index = FrameOf(1, 1, 8, {255});
        // The 8-bit draw targets pixel (1,0), leaving (0,0) as the 24-bit draw set it.
        Draw(host, *index, Rect{0, 0, 1, 1}, Rect{1, 0, 2, 1}, Blit555Type());
        EXPECT_EQ(Pixel16(host, 1, 0), 0x7FFF);
    }
}

TEST(BlitTypeRegistryTest, RegisteringAgainSwapsTheVectorUnitVariantsInPlace)
{
    BlitType& normal = NormalBlitType();
    RegisterBlitTypes(false);
    // Reads the entry registered with the vector unit off.
    const DrawFunction plain = normal.Lookup(16, kFrameEncodingAlpha, 16, 0);
    RegisterBlitTypes(true);
    const DrawFunction lanes = normal.Lookup(16, kFrameEncodingAlpha, 16, 0);
    EXPECT_NE(plain, lanes);
    // Re-registering replaced entries in place: the count stays 19.
    EXPECT_EQ(normal.GetEntryCount(), 19);
    // Transparent Mask gets the same function for this key.
    EXPECT_EQ(TransparentMaskBlitType().Lookup(16, kFrameEncodingAlpha, 16, 0), lanes);
    // Restores the registration the CPU would get, so later tests see the usual registry.
    RegisterBlitTypes(platform::CpuHas(platform::CpuFeature::Sse2));
}

}  // namespace
