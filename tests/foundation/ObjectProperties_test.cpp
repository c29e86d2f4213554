/*
 * Checks the property descriptors behind the test classes: defaults, text, binary and delta round
 * trips, the handling of damaged or cut-short input, clamping to ranges, array capacity, enum
 * names, locale independence, and dynamic and attached properties. The helpers in the anonymous
 * namespace look up the array descriptors of CTestEveryType by name and fill every member with a
 * value other than its default. They also carry one object into another through each of the three
 * forms. Most tests compare the result with AllEqual or with an exact expected text. Where a fatal
 * message is expected, a FatalCapture turns it into a ProcessEnded exception, and a
 * LastFileOpenedScope sets the file name the message quotes.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "FatalCapture.h"
#include "StreamHelpers.h"
#include "TestClasses.h"
#include "foundation/BitStream.h"
#include "foundation/LocalizedString.h"
#include "platform/debug_output.h"

using namespace streamtest;

namespace {

// Looks the descriptor up through the class info on every call. The cast takes for granted that
// "Numbers" is declared as an array property.
const ArrayPropertyInfo& NumbersInfo()
{
    return *static_cast<ArrayPropertyInfo*>(CTestEveryType::GetStaticClassInfo()->FindProperty("Numbers"));
}
const ArrayPropertyInfo& WordsInfo()
{
    return *static_cast<ArrayPropertyInfo*>(CTestEveryType::GetStaticClassInfo()->FindProperty("Words"));
}
const ItemArrayPropertyInfo& ItemsInfo()
{
    return *static_cast<ItemArrayPropertyInfo*>(CTestEveryType::GetStaticClassInfo()->FindProperty("Items"));
}
// Reads element i through the descriptor rather than the member. The caller keeps i below the
// current count.
std::int32_t Number(CTestEveryType& object, int i)
{
    return *static_cast<std::int32_t*>(NumbersInfo().Element(HolderOf(&object), i));
}

// An object with a value other than the default in every member.
void Fill(CTestEveryType& object)
{
    // Each value differs from the default checked in MembersStartAtTheirDefaults, e.g. Ranged 4
    // against 2 and Width -12 against 640. Setting m_flags to kLocked alone clears the Visible
    // flag, so the text shows Visible=0 and Locked=1.
    object.m_ranged = 4;
    object.m_width = -12;
    object.m_align = 2;
    object.m_scale = 2.5f;
    object.m_enabled = false;
    object.m_flags = CTestEveryType::kLocked;
    object.m_title = "Two\nlines";
    // The char-pointer member is set through its descriptor's text path, the same path a text read
    // takes, rather than by assigning the pointer.
    CharPointerPropertyInfo* note =
        static_cast<CharPointerPropertyInfo*>(CTestEveryType::GetStaticClassInfo()->FindProperty("Note"));
    note->SetFromText(HolderOf(&object), CString("a note"), nullptr);
    object.m_colour = 2;
    object.m_origin = {-1, 9};
    // The child is a CTestB held through m_child. The cast reaches m_ratio, which appears as
    // Ratio=0.75 in the child's block of kFilledText.
    object.m_child = new CTestB;
    object.m_child->m_count = 3;
    object.m_child->m_name = "kid";
    static_cast<CTestB*>(object.m_child)->m_ratio = 0.75f;
    // Gives the values 10, 20 and 30. In the binary form the count 3 and the first element 10 sit
    // side by side, which the damage test searches for.
    NumbersInfo().Resize(HolderOf(&object), 3);
    for (int i = 0; i < 3; ++i) *static_cast<std::int32_t*>(NumbersInfo().Element(HolderOf(&object), i)) = 10 * (i + 1);
    WordsInfo().Resize(HolderOf(&object), 2);
    *static_cast<CString*>(WordsInfo().Element(HolderOf(&object), 0)) = "first";
    *static_cast<CString*>(WordsInfo().Element(HolderOf(&object), 1)) = "second";
    for (int i = 0; i < 2; ++i) {
        // Append adds an element and returns it, so each item is filled in place; the two items
        // get counts 100 and 101 and the names "a" and "b".
        auto* item = static_cast<CTestA*>(ItemsInfo().Append(HolderOf(&object)));
        item->m_count = 100 + i;
        item->m_name = i ? "b" : "a";
    }
    // Comment is a dynamic property: GetOrCreateDynamicValue creates its storage on the object
    // before the text is set. It is written in the "Dynamic Properties" block ahead of the
    // declared members.
    CommentProperty()->SetFromText(CommentProperty()->GetOrCreateDynamicValue(&object), CString("remark"), nullptr);
}

// The exact text Fill's object must produce: CRLF line ends, one tab per nesting level, and enums
// by name. The title is a multi-line text whose raw line, with its embedded "\n", sits unindented
// inside a block. Numbers and Words carry an Item Count line, while Items carries an Array Count
// line and a class block per element.
const char* const kFilledText =
    "CTestEveryType\r\n"
    "{\r\n"
    "\tDynamic Properties=1\r\n"
    "\t{\r\n"
    "\t\tComment=remark\r\n"
    "\t}\r\n"
    "\tRanged=4\r\n"
    "\tWidth=-12\r\n"
    "\tAlign=Right\r\n"
    "\tScale=2.5\r\n"
    "\tEnabled=0\r\n"
    "\tVisible=0\r\n"
    "\tLocked=1\r\n"
    "\tTitle=multi-line\r\n"
    "\t{\r\n"
    "Two\nlines\r\n"
    "\t}\r\n"
    "\tNote=a note\r\n"
    "\tColour=Blue\r\n"
    "\tOrigin=-1,9\r\n"
    "\tChild=CTestB\r\n"
    "\t{\r\n"
    "\t\tCount=3\r\n"
    "\t\tName=kid\r\n"
    "\t\tRatio=0.75\r\n"
    "\t}\r\n"
    "\tNumbers=Array\r\n"
    "\t{\r\n"
    "\t\tItem Count=3\r\n"
    "\t\tNumber=10\r\n"
    "\t\tNumber=20\r\n"
    "\t\tNumber=30\r\n"
    "\t}\r\n"
    "\tWords=Array\r\n"
    "\t{\r\n"
    "\t\tItem Count=2\r\n"
    "\t\tWord=first\r\n"
    "\t\tWord=second\r\n"
    "\t}\r\n"
    "\tItems=Array\r\n"
    "\t{\r\n"
    "\t\tArray Count=2\r\n"
    "\t\tArray Item=CTestA\r\n"
    "\t\t{\r\n"
    "\t\t\tCount=100\r\n"
    "\t\t\tName=a\r\n"
    "\t\t}\r\n"
    "\t\tArray Item=CTestA\r\n"
    "\t\t{\r\n"
    "\t\t\tCount=101\r\n"
    "\t\t\tName=b\r\n"
    "\t\t}\r\n"
    "\t}\r\n"
    "}\r\n";

// The value a standalone descriptor holds after its reset to the default and then the text, if any.
template <typename T>
T ValueAfter(const PropertyInfo& info, const char* text)
{
    // The descriptor gets the address of the value itself as its holder, as the other standalone
    // descriptors built with HolderValue do.
    T value{};
    info.ResetToDefault(&value);
    // A null text leaves only the default, which the caller labels "default".
    if (text) info.SetFromText(&value, CString(text), nullptr);
    return value;
}

// Runs a read of damaged data, which may end in a fatal message (a FatalCapture turns it into ProcessEnded).
template <typename Read>
void SurvivingFatal(Read read)
{
    // Only ProcessEnded is swallowed; any other exception still reaches the test framework and
    // fails the test.
    try {
        read();
    } catch (const ProcessEnded&) {
    }
}

// One object's values carried into another in each form; a delta goes against a default object.
bool ThroughText(const CTestEveryType& from, CTestEveryType& to) { return ReadText(to, Text(from)); }
// Like ThroughText, returns the read's success so callers can assert on it.
bool ThroughBinary(const CTestEveryType& from, CTestEveryType& to) { return ReadBinary(to, Binary(from)); }
// The base is default-constructed, so the delta carries only what differs from the defaults. The
// receiving object must start at its defaults too, as every caller's does.
bool ThroughDelta(const CTestEveryType& from, CTestEveryType& to)
{
    const CTestEveryType base;
    BitStream writer;
    from.WriteDelta(writer, &base);
    BitStream reader(writer.Data().data(), static_cast<int>(writer.Data().size()));
    return to.ReadDelta(reader);
}

// The ASSERT on the counts returns before the loop can index past the shorter list. A failing item
// reports its index.
void ExpectItemsEqual(CTestEveryType& a, CTestEveryType& b)
{
    ASSERT_EQ(a.m_items.count, b.m_items.count);
    for (int i = 0; i < a.m_items.count; ++i)
        EXPECT_TRUE(AllEqual(*ItemsInfo().Item(HolderOf(&a), i), *ItemsInfo().Item(HolderOf(&b), i))) << i;
}

}  // namespace

// The expected values here are the defaults that Fill moves away from.
TEST(ObjectProperties, MembersStartAtTheirDefaults)
{
    CTestEveryType object;
    EXPECT_EQ(object.m_ranged, 2);
    EXPECT_EQ(object.m_width, 640);
    EXPECT_EQ(object.m_scale, 1.0f);
    EXPECT_TRUE(object.m_enabled);
    EXPECT_EQ(object.m_flags, CTestEveryType::kVisible);
    EXPECT_STREQ(object.m_note, "none");
    EXPECT_EQ(object.m_colour, 1);  // "Green"
    EXPECT_EQ(object.m_origin, (IntPair{3, 4}));
    EXPECT_EQ(object.m_child, nullptr);
    // An object has no dynamic property block until a dynamic value is created on it.
    EXPECT_EQ(object.GetDynamicProperties(), nullptr);
    const PropertyInfo* width = object.GetClassInfo()->FindProperty("Width");
    EXPECT_EQ(width->GetGroup(), "Layout");
    // A fresh member counts as being at its default, which the writers can use to leave it out.
    EXPECT_TRUE(width->IsAtDefault(HolderOf(&object)));
}

TEST(ObjectProperties, TextRoundTripOfEveryType)
{
    CTestEveryType written;
    Fill(written);
    // The comparison is exact, so the order of the properties and every separator in kFilledText
    // are pinned down.
    const std::string text = Text(written);
    EXPECT_EQ(text, kFilledText);

    CTestEveryType read;
    ASSERT_TRUE(ReadText(read, text));
    EXPECT_TRUE(AllEqual(written, read));
    EXPECT_EQ(read.m_title, "Two\nlines");
    EXPECT_EQ(read.m_origin, (IntPair{-1, 9}));
    ASSERT_NE(read.m_child, nullptr);
    EXPECT_EQ(read.m_child->GetClassInfo(), CTestB::GetStaticClassInfo());
    EXPECT_EQ(Number(read, 2), 30);
    ExpectItemsEqual(written, read);
    // Writing the read object again gives the same text, so reading loses nothing that writing
    // puts out.
    EXPECT_EQ(Text(read), text);
}

TEST(ObjectProperties, BinaryRoundTripOfEveryType)
{
    CTestEveryType written;
    Fill(written);
    // The binary form starts with a four-byte float marker followed by the four-byte class
    // version, which the next test patches at offset 4.
    const std::string bytes = Binary(written);
    ASSERT_GE(bytes.size(), 8u);
    float marker;
    // memcpy reads the float from bytes that may not be aligned for a float.
    std::memcpy(&marker, bytes.data(), 4);
    // The stream must start with the marker 27.0f.
    EXPECT_EQ(marker, 27.0f);

    CTestEveryType read;
    ASSERT_TRUE(ReadBinary(read, bytes));
    EXPECT_TRUE(AllEqual(written, read));
    EXPECT_STREQ(read.m_note, "a note");
    EXPECT_EQ(read.m_origin, (IntPair{-1, 9}));
    ExpectItemsEqual(written, read);
    // Writing the read object again must give the identical bytes.
    EXPECT_EQ(Binary(read), bytes);
}

TEST(ObjectProperties, BinaryReadsRefuseOtherVersionsAndDamage)
{
    CTestEveryType written;
    Fill(written);
    const std::string bytes = Binary(written);

    std::string otherVersion = bytes;
    // Adding 7 makes the stored version differ from the class version, and the read must then be
    // refused.
    const float version = CTestEveryType::GetStaticClassInfo()->GetVersion() + 7.0f;
    std::memcpy(&otherVersion[4], &version, 4);
    CTestEveryType read;
    EXPECT_FALSE(ReadBinary(read, otherVersion));

    std::string oldMarker = bytes;
    // An object written under the marker 24.0f must be refused as well.
    const float old = 24.0f;
    std::memcpy(&oldMarker[0], &old, 4);
    EXPECT_FALSE(ReadBinary(read, oldMarker));

    // Every cut short form fails without reading past its end.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // Every prefix from the empty string up to one byte short is read into a fresh object.
        CTestEveryType partial;
        EXPECT_FALSE(ReadBinary(partial, bytes.substr(0, n))) << n;
    }
    // Stored counts below 0 or beyond the data fail the read: patch the count of the number array.
    const std::size_t numbersAt = bytes.find(std::string("\x03\0\0\0\x0a\0\0\0", 8));
    // The search matches the count 3 followed by the first element 10, as little-endian 32-bit
    // ints. The patch then overwrites that count.
    ASSERT_NE(numbersAt, std::string::npos);
    // A negative count, a count far beyond the remaining bytes, and the largest int.
    for (std::int32_t count : {-1, 1 << 30, 0x7FFFFFFF}) {
        std::string damaged = bytes;
        std::memcpy(&damaged[numbersAt], &count, 4);
        CTestEveryType target;
        EXPECT_FALSE(ReadBinary(target, damaged)) << count;
    }
}

// Covers both guard sides and then every single-byte change of the binary and text forms.
TEST(ObjectProperties, ChangedBytesNeverReadOutOfBounds)
{
    // Each damaged form is read between pages that may not be touched: a read outside the data ends the test
    // program in any build. A read may succeed or fail.
    CTestEveryType written;
    Fill(written);
    const std::string bytes = Binary(written);
    // First proves that each guard works: reading one byte past the end, or one byte before the
    // start, must kill the process that EXPECT_DEATH starts.
    for (GuardedBytes::Side side : {GuardedBytes::GuardAfter, GuardedBytes::GuardBefore}) {
        GuardedBytes guarded(bytes, side);
        const bool after = side == GuardedBytes::GuardAfter;
        // volatile keeps the compiler from dropping the read that the death test relies on.
        volatile const char* beyond = after ? guarded.Data() + guarded.Size() : guarded.Data() - 1;
        EXPECT_DEATH(static_cast<void>(*beyond), "") << "the guard itself";
    }
    // Every byte is replaced in turn by all ones, by the high bit alone and by zero.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        for (char value : {'\xFF', '\x80', '\x00'}) {
            std::string damaged = bytes;
            damaged[i] = value;
            ReadGuarded(damaged, [](PropertyStream& stream) {
                CTestEveryType target;
                // The result is ignored: only reading within the guarded bytes matters here.
                target.ReadBinary(stream);
            });
        }
    // The same for the text form; a damaged name may end in a fatal message.
    FatalCapture capture;
    // From here a fatal message throws ProcessEnded, which SurvivingFatal catches so the loop goes
    // on.
    const std::string text = Text(written);
    for (std::size_t i = 0; i < text.size(); ++i)
        for (char value : {'{', '}', '=', '\n'}) {
            std::string damaged = text;
            damaged[i] = value;
            ReadGuarded(damaged, [](PropertyStream& stream) {
                CTestEveryType target;
                SurvivingFatal([&] { target.ReadFromStream(stream); });
            });
        }
}

// Damages every byte of a delta against a default base, then checks that the clamped members stay
// in range whatever was read.
TEST(ObjectProperties, ChangedDeltaBytesNeverReadOutOfBounds)
{
    const CTestEveryType base;
    CTestEveryType changed;
    Fill(changed);
    BitStream writer;
    changed.WriteDelta(writer, &base);
    // A damaged name may end in a fatal message; whatever is read stays in range.
    FatalCapture capture;
    for (std::size_t i = 0; i < writer.Data().size(); ++i)
        for (std::uint8_t value : {0xFF, 0x80, 0x00}) {
            std::vector<std::uint8_t> damaged = writer.Data();
            damaged[i] = value;
            CTestEveryType target;
            BitStream reader(damaged.data(), static_cast<int>(damaged.size()));
            SurvivingFatal([&] { target.ReadDelta(reader); });
            // Ranged and Scale are limited to 0..5 and 0..10, so even a damaged delta may not
            // leave values outside them.
            EXPECT_TRUE(target.m_ranged >= 0 && target.m_ranged <= 5) << i;
            EXPECT_TRUE(target.m_scale >= 0.0f && target.m_scale <= 10.0f) << i;
        }
}

// Equal objects cost one bit per property; after the changes, the receiver must end up equal to
// the changed object.
TEST(ObjectProperties, DeltaAgainstABase)
{
    CTestEveryType base, changed;
    Fill(base);
    Fill(changed);
    const int count = base.GetClassInfo()->Count();

    BitStream same;
    changed.WriteDelta(same, &base);
    EXPECT_EQ(same.BitCount(), count);  // one bit per property

    // Changes a ranged value, a text, an array element and the array length, a member of the child
    // object, and an enum.
    changed.m_ranged = 5;
    changed.m_title = "new";
    *static_cast<std::int32_t*>(NumbersInfo().Element(HolderOf(&changed), 1)) = 99;
    NumbersInfo().Resize(HolderOf(&changed), 4);
    static_cast<CTestB*>(changed.m_child)->m_ratio = 2.0f;
    changed.m_colour = 0;
    BitStream delta;
    changed.WriteDelta(delta, &base);

    CTestEveryType target;
    Fill(target);  // the receiver holds the base values
    BitStream reader(delta.Data().data(), static_cast<int>(delta.Data().size()));
    // The delta holds only the changes, so the unchanged properties come from Fill's values in
    // target and AllEqual checks both kinds.
    target.ReadDelta(reader);
    EXPECT_TRUE(AllEqual(changed, target));
    EXPECT_EQ(Number(target, 1), 99);
    EXPECT_EQ(target.m_colour, 0);
}

// The table pins bit counts per value. In 0..5 the values 2 and 3 take two bits while 0, 1, 4 and
// 5 take three, and every value in 0..7 takes three. A range with equal bounds (4..4) takes all 32
// bits and gives back 9 unclamped, while 50 in 0..1 takes one bit and reads back as 1.
TEST(ObjectProperties, RangeToBits)
{
    struct Case {
        std::int32_t value, min, max;
        int bits;
    } cases[] = {{0, 0, 5, 3}, {1, 0, 5, 3}, {2, 0, 5, 2},  {3, 0, 5, 2},   {4, 0, 5, 3},  {5, 0, 5, 3},
                 {0, 0, 7, 3}, {7, 0, 7, 3}, {9, 4, 4, 32}, {-3, -3, 2, 3}, {2, -3, 2, 3}, {50, 0, 1, 1}};
    for (const Case& c : cases) {
        BitStream writer;
        WriteRangeBits(writer, static_cast<std::uint32_t>(c.value), c.min, c.max);
        // The three bits with the value 5 written after each case must come back as 5, so a reader
        // that took too many or too few bits fails.
        writer.WriteBits(5, 3);  // what follows stays in step
        EXPECT_EQ(writer.BitCount(), c.bits + 3) << c.value << " in " << c.min << ".." << c.max;
        BitStream reader(writer.Data().data(), static_cast<int>(writer.Data().size()));
        // With equal bounds the value comes back unchanged; otherwise it comes back clamped into
        // the range.
        const std::int32_t clamped = c.min == c.max ? c.value : std::min(std::max(c.value, c.min), c.max);
        EXPECT_EQ(ReadRangeBits(reader, c.min, c.max), clamped);
        EXPECT_EQ(reader.ReadBits(3), 5u);
    }
    // An enum whose range reaches above 0x7FFFFFFE always takes 32 bits.
    EXPECT_TRUE(EnumPropertyInfo("E", HolderValue<std::int32_t>(), 0, 0, -1).UsesAllBits());
    EXPECT_TRUE(EnumPropertyInfo("E", HolderValue<std::int32_t>(), 0, 3, 3).UsesAllBits());
    EXPECT_FALSE(EnumPropertyInfo("E", HolderValue<std::int32_t>(), 0, 0, 3).UsesAllBits());
}

TEST(ObjectProperties, EnumNamesAndNumbers)
{
    CTestEveryType object;
    // Align's names are Left, Centre and Right for 0..2, and its range reaches 3, which has no
    // name.
    const PropertyInfo* align = object.GetClassInfo()->FindProperty("Align");
    struct Case {
        const char* text;
        std::int32_t value;
        const char* written;
    } cases[] = {{"Right", 2, "Right"}, {"centre", 1, "Centre"}, {"1", 1, "Centre"},
                 {"0", 0, "Left"},      {"3", 3, "3"},           {"9", 3, "3"}};
    // Names match without regard to case ("centre"), numbers are taken as they are, and 9 is
    // clamped to 3. A value with no name is written back as its number.
    for (const Case& c : cases) {
        align->SetFromText(HolderOf(&object), CString(c.text), nullptr);
        EXPECT_EQ(object.m_align, c.value) << c.text;
        CString out;
        align->ValueToText(HolderOf(&object), out);
        EXPECT_EQ(out, c.written) << c.text;
    }
}

TEST(ObjectProperties, NumbersIgnoreTheProcessLocale)
{
    // The string is copied because the pointer setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // A German locale writes 1,5: scripts/install-deps.sh makes this one.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "no locale de_DE.UTF-8 (scripts/install-deps.sh)";
    CTestB object;
    const PropertyInfo* ratio = object.GetClassInfo()->FindProperty("Ratio");
    ratio->SetFromText(HolderOf(&object), CString("1.5"), nullptr);
    CString text;
    ratio->ValueToText(HolderOf(&object), text);
    // The locale is restored before the expectations, so a failure here leaves no German locale
    // for later tests.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(object.m_ratio, 1.5f);
    EXPECT_EQ(text, "1.5");
}

// Growing sets the capacity to twice the count: 3 gives 6, 7 gives 14, 32 gives 64. Shrinking
// below a sixteenth of the capacity sets it to the count: 2 is below 64/16 = 4, and after growing
// to 40 (capacity 80) the count 3 is below 5. Growing from 3 to 4 doubles again to 8.
TEST(ObjectProperties, ArrayCapacityRule)
{
    CTestEveryType object;
    const ArrayPropertyInfo& numbers = NumbersInfo();
    // The reference is to the member's array record, so it shows the capacity after each resize.
    RawArray& array = numbers.Array(HolderOf(&object));
    numbers.Resize(HolderOf(&object), 3);
    EXPECT_EQ(array.capacity, 6);
    numbers.Resize(HolderOf(&object), 7);
    EXPECT_EQ(array.capacity, 14);
    numbers.Resize(HolderOf(&object), 32);
    EXPECT_EQ(array.capacity, 64);
    numbers.Resize(HolderOf(&object), 2);
    EXPECT_EQ(array.capacity, 2);  // below a sixteenth of 64
    numbers.Resize(HolderOf(&object), 40);
    numbers.Resize(HolderOf(&object), 3);
    EXPECT_EQ(array.capacity, 3);
    numbers.Resize(HolderOf(&object), 4);
    EXPECT_EQ(array.capacity, 8);

    // Inserting and removing in the middle keeps the other elements in order.
    for (int i = 0; i < 4; ++i) *static_cast<std::int32_t*>(numbers.Element(HolderOf(&object), i)) = i;
    // Resizing to 6 at position 1 inserts two default elements: [0,1,2,3] becomes [0,0,0,1,2,3].
    numbers.Resize(HolderOf(&object), 6, 1);
    EXPECT_EQ(Number(object, 0), 0);
    EXPECT_EQ(Number(object, 1), 0);  // the new elements hold the element default
    EXPECT_EQ(Number(object, 3), 1);
    EXPECT_EQ(Number(object, 5), 3);
    // Resizing to 3 at position 1 removes three elements there: [0,0,0,1,2,3] becomes [0,2,3].
    numbers.Resize(HolderOf(&object), 3, 1);  // removes the two new ones and the 1
    EXPECT_EQ(Number(object, 1), 2);
    EXPECT_EQ(Number(object, 2), 3);

    // Without a capacity member the block holds exactly the count.
    const ArrayPropertyInfo& words = WordsInfo();
    words.Resize(HolderOf(&object), 5);
    EXPECT_EQ(words.Array(HolderOf(&object)).capacity, 5);
    *static_cast<CString*>(words.Element(HolderOf(&object), 4)) = "kept";
    // Inserting four elements at position 0 moves "kept" from index 4 to index 8.
    words.Resize(HolderOf(&object), 9, 0);
    EXPECT_EQ(*static_cast<CString*>(words.Element(HolderOf(&object), 8)), "kept");
}

TEST(ObjectProperties, MultiLineTexts)
{
    CTestEveryType written;
    CTestEveryType read;
    // Blank lines, leading spaces and a trailing line break all survive the round trip.
    for (const char* title : {"first\n\n  indented\nlast", "\n\nafter two blank lines", "ends with a break\n"}) {
        written.m_title = title;
        ASSERT_TRUE(ReadText(read, Text(written)));
        EXPECT_EQ(read.m_title, written.m_title);
    }

    // A line that reads as "}" ends the text on reading: the writer warns about it.
    std::string warnings;
    // Debug output goes into the string until the capture is switched off with nullptr.
    platform::CaptureDebugOutput(&warnings);
    // The line " }" only reads as a closing brace once its leading space is dropped, and the
    // writer must still name the property in its warning.
    written.m_title = "before\n }\nafter";
    const std::string text = Text(written);
    platform::CaptureDebugOutput(nullptr);
    EXPECT_NE(warnings.find("\"Title\""), std::string::npos);
    // The read's result is not checked: only the title as far as the false closing brace matters.
    ReadText(read, text);
    EXPECT_EQ(read.m_title, "before");
}

// CopyCommonProperties copies the properties the two classes share and puts the target's other
// properties back to their defaults.
TEST(ObjectProperties, CopyCommonPropertiesAndClone)
{
    CTestB b;
    b.m_count = 5;
    b.m_name = "bee";
    b.m_ratio = 9.0f;
    CTestA a;
    a.CopyCommonProperties(&b);
    EXPECT_EQ(a.m_count, 5);
    EXPECT_EQ(a.m_name, "bee");

    a.m_count = 6;
    a.m_name = "ay";
    b.CopyCommonProperties(&a);
    EXPECT_EQ(b.m_count, 6);
    EXPECT_EQ(b.m_name, "ay");
    // Copying from a CTestA puts Ratio back to its default of 0.5 rather than keeping 9.
    EXPECT_EQ(b.m_ratio, 0.5f);  // B's own property is reset

    CTestEveryType unrelated;
    unrelated.m_ranged = 0;
    unrelated.CopyCommonProperties(&a);  // nothing in common beyond CObject
    // Ranged, set to 0 beforehand, is put back to its default of 2 even though nothing was copied
    // into it.
    EXPECT_EQ(unrelated.m_ranged, 2);

    CTestEveryType full;
    Fill(full);
    // The clone is a deep copy: the child object is copied too, not shared, and the caller deletes
    // the clone.
    CObject* copy = full.Clone(0, -1);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(AllEqual(full, *copy));
    EXPECT_NE(static_cast<CTestEveryType*>(copy)->m_child, full.m_child);
    delete copy;
}

// An empty comment and one of "0" create no dynamic value, and in every case the rest of the
// object is still read.
TEST(ObjectProperties, CommentsAndUnknownLines)
{
    struct Case {
        const char* body;
        bool hasComment;
    } cases[] = {{"Comment=\r\n", false}, {"Comment=0\r\n", false}, {"Comment=kept\r\n", true}};
    for (const Case& c : cases) {
        CTestA object;
        ASSERT_TRUE(ReadText(object, std::string("CTestA\r\n{\r\n") + c.body + "Count=2\r\n}\r\n")) << c.body;
        EXPECT_EQ(CommentProperty()->HasDynamicValue(&object), c.hasComment) << c.body;
        EXPECT_EQ(object.m_count, 2);
    }

    // An unknown property followed by a class line and a nested block is skipped whole.
    CTestA object;
    // Gone is unknown, so its value, the CGone class line and its block, including the nested
    // empty block, are skipped. Count keeps its default of 7, and only the outer Name is read.
    ASSERT_TRUE(ReadText(object,
                         "CTestA\r\n{\r\nGone=x\r\nCGone\r\n{\r\nCount=50\r\n{\r\n}\r\nName=inner\r\n}\r\n"
                         "Name=outer\r\n}\r\n"));
    EXPECT_EQ(object.m_count, 7);
    EXPECT_EQ(object.m_name, "outer");

    // The object read here never got a comment, so there is nothing to remove.
    EXPECT_TRUE(CommentProperty()->RemoveDynamicValue(&object) == false);
    CString description;
    CTestB b;
    b.m_name = "label";
    b.GetDescription(description, "B");
    EXPECT_EQ(description, "Test 0 label ");  // display name without the word, then flagged values
}

TEST(ObjectProperties, ObjectPointerClassChecksAreFatal)
{
    FatalCapture capture;
    LastFileOpenedScope file("forms/x.txt");
    struct Case {
        const char* className;
        const char* message;
    } cases[] = {
        {"CTestAbstract",
         "Invalid class type: Tried to use the abstract class \"CTestAbstract\" for a \"Child\" (CTestA). "
         "Last file opened = \"forms/x.txt\"\n"},
        {"CNothing",
         "Invalid class type: Tried to use an unknown class \"CNothing\" for a \"Child\" (CTestA). Last file "
         "opened = \"forms/x.txt\"\n"},
        {"CTestEveryType",
         "Invalid class type: Tried to use a CTestEveryType for a Child when a CTestA is expected. "
         "Last file opened = \"forms/x.txt\"\n"},
    };
    // Each case reads a Child of the wrong kind: an abstract class, an unknown class, and a known
    // class outside CTestA's line.
    for (const Case& c : cases) {
        // The captured message is cleared so each case compares only its own message.
        capture.shown.clear();
        CTestEveryType object;
        // The text has no class line before its opening brace, and CTestEveryType's reader still
        // takes it as the object's block.
        EXPECT_FATAL(capture, ReadText(object, std::string("{\r\nChild=") + c.className + "\r\n{\r\n}\r\n}\r\n"));
        EXPECT_EQ(capture.shown, c.message);
    }
}

TEST(ObjectProperties, MissingCollectionItemNamesFileAndProperty)
{
    FatalCapture capture;
    LastFileOpenedScope file("forms/y.txt");
    CTestEveryType object;
    // Purple is not an item of the colour list, so the read is fatal, and the message names the
    // file and the property as file:property.
    EXPECT_FATAL(capture, ReadText(object, "{\r\nColour=Purple\r\n}\r\n"));
    EXPECT_NE(capture.shown.find("The item was referenced by \"forms/y.txt:Colour\""), std::string::npos);
    EXPECT_EQ(LastFileOpened(), "forms/y.txt");
    CTestEveryType azure;
    // "azure" is accepted and reads as index 2, the same index Fill's Blue has.
    ASSERT_TRUE(ReadText(azure, "{\r\nColour=azure\r\n}\r\n"));
    EXPECT_EQ(azure.m_colour, 2);
}

// A dynamic value with a line break in it survives text, binary and CopyTo. Removing it from the
// copy makes AllEqual fail, so AllEqual takes dynamic values into account.
TEST(ObjectProperties, DynamicPropertiesInTextBinaryAndCopies)
{
    CTestA object;
    CommentProperty()->SetFromText(CommentProperty()->GetOrCreateDynamicValue(&object), CString("two\nlines"), nullptr);
    CTestA read;
    ASSERT_TRUE(ReadText(read, Text(object)));
    ASSERT_NE(CommentProperty()->FindDynamicValue(&read), nullptr);
    EXPECT_EQ(*static_cast<CString*>(CommentProperty()->FindDynamicValue(&read)), "two\nlines");

    CTestA binary;
    ASSERT_TRUE(ReadBinary(binary, Binary(object)));
    EXPECT_TRUE(AllEqual(object, binary));

    CTestA copy;
    object.CopyTo(&copy);
    EXPECT_TRUE(AllEqual(object, copy));
    EXPECT_TRUE(CommentProperty()->RemoveDynamicValue(&copy));
    EXPECT_FALSE(AllEqual(object, copy));
}

TEST(PropertyList, SharedDescriptorsAreHeldOnceByTheProcessList)
{
    // The descriptor is added to two lists, each with its own argument.
    auto* shared = new IntegerPropertyInfo("Shared", HolderValue<std::int32_t>());
    shared->SetAlternativeName("Older");
    PropertyList first(false), second(false);
    const int before = PropertyList::Everything().Count();
    first.Add(shared, 0);
    second.Add(shared, 1);
    // The process-wide list counts the shared descriptor once, however many lists hold it.
    EXPECT_EQ(PropertyList::Everything().Count(), before + 1);
    // The alternative name is found, and in lower case.
    EXPECT_EQ(first.FindByName("older"), shared);
    EXPECT_EQ(second.IndexOf(shared), 0);
    EXPECT_EQ(second.GetArgument(0), 1);
    EXPECT_EQ(first.FindByName("none"), nullptr);
}

TEST(ObjectProperties, LocalizableTextsShowTheirTranslation)
{
    AddTranslation(CString("Play"), CString("Jouer"));
    // The descriptor's default is "Play", which has a translation registered just above.
    LocalizableStringPropertyInfo caption("Caption", HolderValue<LocalizableText>(), "Play");
    // Raw storage, as an attached value block: the descriptor builds and ends the member.
    alignas(LocalizableText) unsigned char first[sizeof(LocalizableText)], second[sizeof(LocalizableText)];
    // The raw buffers hold no object until ConstructMember builds one, and each must be ended with
    // DestroyMember.
    caption.ConstructMember(first);
    caption.ConstructMember(second);
    auto& value = *reinterpret_cast<LocalizableText*>(first);
    auto& read = *reinterpret_cast<LocalizableText*>(second);
    EXPECT_EQ(value.source, "Play");
    EXPECT_EQ(value.displayed, "Jouer");
    caption.SetFromText(first, CString("Quit"), nullptr);
    // With no translation for "Quit", the displayed text is the source itself.
    EXPECT_EQ(value.displayed, "Quit");  // no translation: the source is shown
    CString text;
    caption.ValueToText(first, text);
    EXPECT_EQ(text, "Quit");

    // first goes back to "Play" and second holds "other", so the binary read must replace second's
    // value.
    caption.ResetToDefault(first);
    caption.SetFromText(second, CString("other"), nullptr);
    PropertyStream stream;
    OpenForWriting(stream);
    caption.WriteBinary(first, stream);
    PropertyStream reader;
    OpenForReading(reader, Bytes(stream));
    ASSERT_TRUE(caption.ReadBinary(second, reader));
    // The translation is applied again after a binary read, so "Play" shows as "Jouer".
    EXPECT_EQ(read.displayed, "Jouer");
    EXPECT_TRUE(caption.IsEqual(first, second, &caption));
    caption.DestroyMember(first);
    caption.DestroyMember(second);
    // The translation is removed so later tests see none.
    ClearTranslations();
}

TEST(ObjectProperties, AttachedObjectPointers)
{
    // The static initialiser runs once per process, so the property is attached to CTestB only
    // once however often the test runs.
    static ObjectPointerPropertyInfo* extra = [] {
        auto* info = new ObjectPointerPropertyInfo("Extra", PointerHolderValue(), CTestA::GetStaticClassInfo());
        AttachProperty(info, CTestB::GetStaticClassInfo(), 0, "An extra object");
        return info;
    }();
    EXPECT_EQ(extra->GetHelpText(), "An extra object");
    CTestB owner;
    EXPECT_EQ(extra->GetDynamicValue(&owner), nullptr);
    auto* first = new CTestA;
    first->m_count = 12;
    extra->SetDynamicValue(&owner, first);
    EXPECT_EQ(extra->GetDynamicValue(&owner), first);
    extra->SetDynamicValue(&owner, new CTestA);  // deletes the first
    static_cast<CTestA*>(extra->GetDynamicValue(&owner))->m_count = 13;

    CTestB read;
    // The attached object goes through text with its own values: the count 13 comes back.
    ASSERT_TRUE(ReadText(read, Text(owner)));
    ASSERT_NE(extra->GetDynamicValue(&read), nullptr);
    EXPECT_EQ(static_cast<CTestA*>(extra->GetDynamicValue(&read))->m_count, 13);
    // Removing reports whether there was a value, and afterwards none is left.
    EXPECT_TRUE(extra->RemoveDynamicValue(&owner));
    EXPECT_FALSE(extra->HasDynamicValue(&owner));
}

TEST(ObjectProperties, TaggedExport)
{
    CTestA object;
    object.m_name = "a & b";
    PropertyStream stream;
    OpenForWriting(stream);
    object.WriteTagged(stream);
    // Names become tags, one tab per nesting level, and the value "a & b" is written as it is.
    EXPECT_EQ(Bytes(stream), "<CTestA>\r\n\t<Count>7</Count>\r\n\t<Name>a & b</Name>\r\n</CTestA>\r\n");
    // The apostrophe, spaces, question mark and ampersand each become an underscore: "Who's here?
    // A&B" gives "Who_s_here__A_B".
    EXPECT_EQ(PropertyInfo::MakeSafeTagName(CString("Who's here? A&B")), "Who_s_here__A_B");
}

TEST(ObjectProperties, ValuesOutsideTheirRangeEndClampedInEveryForm)
{
    // Ranged is 0..5, Align 0..3 (compared without sign), Scale 0..10 with the named value 1 ("Natural").
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Ranged values far above 5 or below 0 read as 5 or 0. Align 9 and Align -1, which unsigned is
    // above 3, both read as 3. NaN and -1e30 read as 0, while 1e30 and infinity read as 10.
    struct Case {
        std::int32_t ranged, align;
        float scale;
        std::int32_t rangedRead, alignRead;
        float scaleRead;
    } cases[] = {{50331652, 9, nan, 5, 3, 0.0f},
                 {-7, -1, -1e30f, 0, 3, 0.0f},
                 {3, 2, 1e30f, 3, 2, 10.0f},
                 {5, 0, std::numeric_limits<float>::infinity(), 5, 0, 10.0f}};
    struct Form {
        const char* name;
        bool (*transfer)(const CTestEveryType& from, CTestEveryType& to);
    } forms[] = {{"text", ThroughText}, {"binary", ThroughBinary}, {"delta", ThroughDelta}};
    for (const Form& form : forms)
        for (const Case& c : cases) {
            CTestEveryType written;
            written.m_ranged = c.ranged;
            written.m_align = c.align;
            written.m_scale = c.scale;
            CTestEveryType read;
            // Out-of-range values must not fail any form; they are clamped instead.
            ASSERT_TRUE(form.transfer(written, read)) << form.name;
            EXPECT_EQ(read.m_ranged, c.rangedRead) << form.name << " " << c.ranged;
            EXPECT_EQ(read.m_align, c.alignRead) << form.name << " " << c.align;
            EXPECT_EQ(read.m_scale, c.scaleRead) << form.name << " " << c.scale;
        }
}

TEST(ObjectProperties, DeltasWithoutDataOrCutShortAreRefused)
{
    const CTestEveryType fresh;
    CTestEveryType target;
    // A stream over no data at all.
    BitStream empty(nullptr, 0);
    EXPECT_FALSE(target.ReadDelta(empty));
    // The failed read leaves every member at its default.
    EXPECT_TRUE(AllEqual(target, fresh));  // nothing was taken from the filler bits

    CTestEveryType changed;
    changed.m_ranged = 4;
    changed.m_scale = 7.5f;
    changed.m_title = "changed";
    NumbersInfo().Resize(HolderOf(&changed), 3);
    const CTestEveryType base;
    BitStream writer;
    changed.WriteDelta(writer, &base);
    const std::vector<std::uint8_t>& bytes = writer.Data();
    // Every prefix of the delta, from empty to one byte short, must be refused.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        CTestEveryType partial;
        BitStream cut(bytes.data(), static_cast<int>(n));
        EXPECT_FALSE(partial.ReadDelta(cut)) << n;
        // Whatever a cut read took, Scale stays inside 0..10.
        EXPECT_GE(partial.m_scale, 0.0f) << n;  // no value of the filler bits outside the range
        EXPECT_LE(partial.m_scale, 10.0f) << n;
    }
    CTestEveryType whole;
    BitStream reader(bytes.data(), static_cast<int>(bytes.size()));
    // The whole delta reads back and gives the changed object.
    EXPECT_TRUE(whole.ReadDelta(reader));
    EXPECT_TRUE(AllEqual(whole, changed));
}

TEST(ObjectProperties, ArrayDeltasOfElementsThatSendNoBits)
{
    KeyedValueList one;
    one.Add("only");
    // The destructor hands the array's storage back through its descriptor, since RawArray does
    // not free it itself.
    struct ArrayValue {
        ArrayPropertyInfo info;
        RawArray array;
        ~ArrayValue() { info.ReleaseMember(&array); }
    };
    // Pairs send nothing in deltas; items of a one-item list send the list once, then nothing.
    const IntPairPropertyInfo pair("Pair", HolderValue<IntPair>());
    const FixedCollectionItemPropertyInfo pick("Pick", HolderValue<std::int32_t>(), &one);
    const PropertyInfo* const elements[] = {&pair, &pick};
    const int sizes[] = {sizeof(IntPair), sizeof(std::int32_t)};
    for (int e = 0; e < 2; ++e) {
        ArrayValue sent{ArrayPropertyInfo("List", HolderValue<RawArray>(), *elements[e], sizes[e]), {}};
        // A hundred elements at their defaults, written with no base.
        sent.info.Resize(&sent.array, 100);
        BitStream writer;
        sent.info.WriteDeltaBits(&sent.array, writer, nullptr);

        ArrayValue received{ArrayPropertyInfo("List", HolderValue<RawArray>(), *elements[e], sizes[e]), {}};
        BitStream reader(writer.Data().data(), static_cast<int>(writer.Data().size()));
        received.info.ReadDeltaBits(&received.array, reader);
        // A receiver must read exactly what the writer put out for elements that send no bits: the
        // stream is undamaged and the count is 100.
        EXPECT_FALSE(reader.IsDamaged()) << e;
        EXPECT_EQ(received.array.count, 100) << e;
        EXPECT_TRUE(received.info.IsEqual(&received.array, &sent.array, &sent.info)) << e;
    }

    // A count far beyond what any delta could mean is still refused.
    ArrayValue pairs{ArrayPropertyInfo("Pairs", HolderValue<RawArray>(), pair, sizeof(IntPair)), {}};
    // A clear bit followed by the largest int.
    BitStream huge;
    huge.WriteBit(false);
    huge.WriteInt(0x7FFFFFFF);
    BitStream reader(huge.Data().data(), static_cast<int>(huge.Data().size()));
    pairs.info.ReadDeltaBits(&pairs.array, reader);
    // The count is refused: the stream is marked damaged and the array stays empty.
    EXPECT_TRUE(reader.IsDamaged());
    EXPECT_EQ(pairs.array.count, 0);
}

// Changing the pair and appending an item both leave the delta the size of one for equal objects.
TEST(ObjectProperties, PairsAndItemArraysDoNotTravelInDeltas)
{
    const CTestEveryType base;
    CTestEveryType changed;
    changed.m_origin = {7, 8};
    ItemsInfo().Append(HolderOf(&changed));
    BitStream writer;
    changed.WriteDelta(writer, &base);
    EXPECT_EQ(writer.BitCount(), base.GetClassInfo()->Count());  // every property equal
}

TEST(ObjectProperties, AMissingDefaultItemNamesTheProgramAndTheProperty)
{
    FatalCapture capture;
    LastFileOpenedScope file("forms/z.txt");
    // The default item name "Purple" is not in the colour list.
    FixedCollectionItemPropertyInfo shade("Shade", HolderValue<std::int32_t>(), &TestColours(), "Purple");
    std::int32_t index = 0;
    // Putting the default in place is fatal, and the message names the program's source as the
    // referrer in place of a file.
    EXPECT_FATAL(capture, shade.ResetToDefault(&index));
    const std::string referrer =
        "The item was referenced by \"The Program EXE (C++ Source Code's default value):Shade\"";
    EXPECT_NE(capture.shown.find(referrer), std::string::npos);
    EXPECT_EQ(LastFileOpened(), "forms/z.txt");
}

TEST(ObjectProperties, NamedOptionsDeclareWhatPositionsDeclare)
{
    // The factory returns a new descriptor, which the unique_ptr owns.
    std::unique_ptr<IntegerPropertyInfo> positional(
        IntegerPropertyInfo::IntegerPropertyInfoWithUnits("Gap", "Pixels", HolderValue<std::int32_t>(), 4, 1, 9));
    const IntegerPropertyInfo named("Gap", HolderValue<std::int32_t>(),
                                    {.defaultValue = 4, .min = 1, .max = 9, .units = "Pixels"});
    const EnumPropertyInfo enumPositional("Mode", HolderValue<std::int32_t>(), 1, 0, 2);
    // The named form leaves out .min, so it must agree with the positional min of 0.
    const EnumPropertyInfo enumNamed("Mode", HolderValue<std::int32_t>(), {.defaultValue = 1, .max = 2});
    const FloatPropertyInfo floatPositional("Speed", HolderValue<float>(), 1.0f, 0.0f, 10.0f, 2.0f, nullptr, 0, 0.1f,
                                            "m/s");
    // The named form leaves out .min, and the results must still match the positional 0.0.
    const FloatPropertyInfo floatNamed(
        "Speed", HolderValue<float>(),
        {.defaultValue = 1.0f, .max = 10.0f, .scale = 2.0f, .step = 0.1f, .units = "m/s"});
    EXPECT_EQ(named.GetUnits(), "Pixels");
    EXPECT_EQ(floatNamed.GetUnits(), "m/s");
    EXPECT_EQ(floatNamed.GetStep(), floatPositional.GetStep());
    EXPECT_EQ(floatNamed.GetScale(), floatPositional.GetScale());
    // Defaults and ranges agree.
    const char* const texts[] = {nullptr, "-5", "3", "99", "nan"};
    for (const char* text : texts) {
        const char* label = text ? text : "default";
        EXPECT_EQ(ValueAfter<std::int32_t>(*positional, text), ValueAfter<std::int32_t>(named, text)) << label;
        EXPECT_EQ(ValueAfter<std::int32_t>(enumPositional, text), ValueAfter<std::int32_t>(enumNamed, text)) << label;
        EXPECT_EQ(ValueAfter<float>(floatPositional, text), ValueAfter<float>(floatNamed, text)) << label;
    }
}
