/*
 * Drives interface controls through Bind and Update against a FakeMainFrame that stores variables
 * by ID along with keyboard state. The tests check the frame each control shows and what it writes
 * back. They cover check-box frames, slider placement and dragging, numeric digit layout, text
 * entry, hint and key labels, and animation wrap-around. SetUp resets the global interface state,
 * and TearDown clears GP_KeyNames, which some tests point at a local array.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "GP_Animation.h"
#include "GP_CheckBox.h"
#include "GP_ImageControl.h"
#include "GP_Label.h"
#include "GP_Slider.h"
#include "GP_TextInput.h"
#include "InterfaceHostFixture.h"

using namespace interfacehost;

namespace {

// These are the IDs under which the fake frame holds each control's value variable and enabling
// variable.
constexpr std::uint32_t ValueID = 0xD0001;
constexpr std::uint32_t EnableID = 0xD0002;

class KindsTest : public ::testing::Test {
protected:
    void SetUp() override { GP_Interface() = GP_InterfaceState{}; }
    // GP_KeyNames may point into a test's local array; clearing it keeps it from dangling into the
    // next test.
    void TearDown() override { GP_KeyNames = nullptr; }

    FakeMainFrame frame;
    CGP_MouseCursor cursor{&frame, nullptr, nullptr};
};

}  // namespace

TEST_F(KindsTest, CheckBoxFramesByValueEnablingAndHover)
{
    struct Case {
        int value;    // -1: no value variable
        int enabled;  // -1: no enabling variable
        bool hover;
        int frame;
    };
    // The cases follow one rule. When enabled, or with no enabling variable, the frame is value
    // plus 2 when hovered. When disabled, it is 4 plus value whatever the hover. No value variable
    // counts as 0, so {1, 0, true} gives 5 and {1, 1, true} gives 3.
    const Case cases[] = {
        {0, -1, false, 0}, {1, -1, false, 1}, {0, -1, true, 2}, {1, -1, true, 3},  {0, 0, false, 4},
        {1, 0, false, 5},  {1, 0, true, 5},   {1, 1, true, 3},  {-1, -1, true, 0}, {-1, 0, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " enabled " << c.enabled << " hover " << c.hover);
        // Each case gets a fresh frame and cursor, so variables and pointer state do not carry
        // over.
        FakeMainFrame host;
        CGP_MouseCursor mouse(&host, nullptr, nullptr);
        CGP_CheckBox box(nullptr, &mouse);
        Place(box, 0, 0, 10, 10);
        if (c.value >= 0) {
            box.Block<GP_CheckBoxBlock>()->valueVariable = ValueID;
            host.Variable<std::uint8_t>(ValueID) = static_cast<std::uint8_t>(c.value);
        }
        if (c.enabled >= 0) {
            *box.GetEnableVariableID() = EnableID;
            host.Variable<std::uint8_t>(EnableID) = static_cast<std::uint8_t>(c.enabled);
        }
        box.Bind(nullptr);
        // (5, 5) lies inside the 10 by 10 box and x 50 lies outside it; the last argument false
        // means no button is pressed.
        Point(mouse, c.hover ? 5 : 50, 5, false);
        box.Update(16);
        EXPECT_EQ(box.frameIndex, c.frame);
    }
}

namespace {

// A slider 10 wide at y 50 over the x positions, its value in a variable.
std::unique_ptr<CGP_Slider> MakeSlider(CGP_MouseCursor& cursor, int lowPos, int highPos, int lowValue, int highValue)
{
    // The knob's x moves between the lowest and highest positions, mirroring the value between the
    // lowest and highest values.
    auto slider = std::make_unique<CGP_Slider>(nullptr, &cursor);
    Place(*slider, 0, 50, 10, 10);
    GP_SliderBlock& f = *slider->Block<GP_SliderBlock>();
    f.valueVariable = ValueID;
    f.lowestPosition = lowPos, f.highestPosition = highPos;
    f.lowestValue = lowValue, f.highestValue = highValue;
    slider->Bind(nullptr);
    return slider;
}

}  // namespace

TEST_F(KindsTest, SliderPlacesItsKnobAndDraggingWritesTheValue)
{
    frame.Variable<std::int32_t>(ValueID) = 50;
    auto slider = MakeSlider(cursor, 100, 300, 0, 100);
    Point(cursor, 0, 0, false);
    slider->Update(16);
    // A value of 50 in 0..100 maps to 100 + 50 * (300 - 100) / 100 = 200.
    EXPECT_FLOAT_EQ(slider->Block<GP_SliderBlock>()->x, 200);

    Point(cursor, 205, 55, false);  // over the knob
    slider->Update(16);
    Point(cursor, 205, 55, true);  // pressed: dragging starts here
    slider->Update(16);
    EXPECT_TRUE(slider->dragging);
    Point(cursor, 204, 80, true);  // one pixel left, and off the knob: still dragging
    slider->Update(16);
    // The 200 pixels span 100 values, so moving one pixel left to 199 maps to 49.5, which is
    // stored as 49. While dragging, the slider shows frame 1.
    EXPECT_EQ(frame.Variable<std::int32_t>(ValueID), 49);
    EXPECT_EQ(slider->frameIndex, 1);
    Point(cursor, 900, 80, true);  // far right: the knob stops at the highest position
    slider->Update(16);
    EXPECT_EQ(frame.Variable<std::int32_t>(ValueID), 100);
    Point(cursor, 900, 80, false);
    slider->Update(16);
    EXPECT_FALSE(slider->dragging);
}

TEST_F(KindsTest, SliderWhoseRangesSpanNothingKeepsItsKnobAtTheLowestPosition)
{
    // Both cases give a range that spans nothing: equal positions, or equal values. The knob stays
    // at the lowest position, and a drag moves neither it nor the value 7.
    for (auto [lowPos, highPos, lowValue, highValue] : {std::tuple{100, 100, 0, 100}, std::tuple{100, 300, 7, 7}}) {
        frame.Variable<std::int32_t>(ValueID) = 7;
        auto slider = MakeSlider(cursor, lowPos, highPos, lowValue, highValue);
        Point(cursor, 0, 0, false);
        slider->Update(16);
        EXPECT_FLOAT_EQ(slider->Block<GP_SliderBlock>()->x, 100);
        Point(cursor, 105, 55, false);
        slider->Update(16);
        Point(cursor, 105, 55, true);
        slider->Update(16);
        Point(cursor, 95, 55, true);
        slider->Update(16);
        EXPECT_FLOAT_EQ(slider->Block<GP_SliderBlock>()->x, 100);
        EXPECT_EQ(frame.Variable<std::int32_t>(ValueID), 7);
    }
}

TEST_F(KindsTest, NumericDisplayDigitsAndPlaces)
{
    struct Case {
        int places;
        bool zeros, right;
        std::int32_t value;
        // With the digit width set to 7, dividing each x by 7 gives the digit's slot.
        std::vector<std::pair<int, int>> digits;  // digit, x in digit widths
    };
    // Zero gives a single 0. A negative value shows as a single 0, and too many digits for the
    // places show as all nines: 1234567 in 3 places gives 999. The int32 maximum fits its ten
    // digits in 12 places, and 0 places shows nothing. For 42 right-aligned in 6 places, the shift
    // is 6 - 2 - 1 = 3, giving slots 3 and 4.
    const Case cases[] = {
        {6, false, false, 42, {{4, 0}, {2, 1}}},
        {6, true, false, 42, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {4, 4}, {2, 5}}},
        {6, false, true, 42, {{4, 3}, {2, 4}}},  // shifted by places - digits - 1
        {6, false, false, 0, {{0, 0}}},
        {3, false, false, -5, {{0, 0}}},
        {3, false, false, 1234567, {{9, 0}, {9, 1}, {9, 2}}},
        {12,
         false,
         false,
         2147483647,
         {{2, 0}, {1, 1}, {4, 2}, {7, 3}, {4, 4}, {8, 5}, {3, 6}, {6, 7}, {4, 8}, {7, 9}}},
        {0, false, false, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.places);
        CGP_ImageControl display(nullptr, &cursor);
        *display.GetPlaces() = c.places;
        *display.GetLeadingZeros() = c.zeros;
        *display.GetRightAlign() = c.right;
        *display.GetDigitWidth() = 7;
        std::vector<std::pair<int, int>> got;
        for (const auto& d : display.PlaceDigits(c.value)) got.push_back({d.digit, d.x / 7});
        EXPECT_EQ(got, c.digits);
    }
}

namespace {

class TextEntryTest : public KindsTest {
protected:
    void SetUp() override
    {
        KindsTest::SetUp();
        // The target starts as an empty string, and editing is set as if the entry had been
        // clicked.
        entry.Block<GP_TextInputBlock>()->targetVariable = ValueID;
        frame.Variable<char>(ValueID) = 0;
        entry.Bind(nullptr);
        entry.editing = 1;
    }
    void Type(const char* keys)
    {
        // All keys are marked as typed in the same frame before one Update, so the entry cannot
        // see their typing order; "cab" comes out "abc", in key-code order.
        for (const char* k = keys; *k; ++k) frame.TypedKeys[static_cast<unsigned char>(*k)] = 1;
        entry.Update(16);
    }
    // Reads the target variable's bytes as a NUL-terminated string.
    std::string Target() { return reinterpret_cast<const char*>(frame.variables[ValueID].data()); }

    CGP_TextInput entry{nullptr, &cursor, nullptr};
};

}  // namespace

TEST_F(TextEntryTest, CharactersTypedInOneFrameAreAllKeptInOrder)
{
    Type("cab");
    // The trailing "|" is the caret in the edit buffer, and each key the entry takes is cleared
    // from TypedKeys.
    EXPECT_STREQ(entry.editBuffer, "abc|");
    for (char c : std::string("abc")) EXPECT_EQ(frame.TypedKeys[static_cast<unsigned char>(c)], 0);
    Type(" 9");
    EXPECT_STREQ(entry.editBuffer, "abc 9|");
}

// The target is a player's 12-byte name: the entry takes eleven characters, all of which Enter keeps, and
// nothing past the NUL is written.
TEST_F(TextEntryTest, ElevenCharactersStopTypingButNotBackspaceOrEnter)
{
    std::vector<std::uint8_t>& target = frame.variables[ValueID];
    // Filling with 0x7F exposes any write past the twelfth byte.
    std::fill(target.begin(), target.end(), 0x7F);
    Type("abcdefghij");
    Type("xyz");  // only one fits: x
    EXPECT_EQ(entry.TextWithoutCaret(), "abcdefghijx");
    Type("q");
    EXPECT_EQ(entry.TextWithoutCaret(), "abcdefghijx");
    EXPECT_EQ(frame.TypedKeys[std::uint8_t{'q'}], 1);  // left for others
    frame.TypedKeys[std::uint8_t{'q'}] = 0;
    Type("\r");
    // Enter writes the eleven characters and a NUL into the first 12 bytes. It then ends editing,
    // empties the buffer and consumes the Enter key.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.data()), 12), std::string("abcdefghijx\0", 12));
    EXPECT_EQ(target[12], 0x7F);
    EXPECT_EQ(entry.editing, 0);
    EXPECT_EQ(entry.editBuffer[0], 0);
    EXPECT_EQ(frame.TypedKeys[GP_KeyEnter], 0);
    entry.editing = 1;
    Type("abcdefghijk");
    // A full entry still takes Backspace.
    Type("\b");
    EXPECT_EQ(entry.TextWithoutCaret(), "abcdefghij");
}

TEST_F(TextEntryTest, EnterOnAnEmptyEntryKeepsEditingAndEscapeDropsTheText)
{
    // Enter with no text neither stops editing nor consumes the key. Escape drops the typed text
    // and leaves the target empty.
    Type("\r");
    EXPECT_EQ(entry.editing, 1);
    EXPECT_EQ(frame.TypedKeys[GP_KeyEnter], 1);
    frame.TypedKeys[GP_KeyEnter] = 0;
    Type("ab");
    Type("\x1b");
    EXPECT_EQ(entry.editing, 0);
    EXPECT_EQ(entry.editBuffer[0], 0);
    EXPECT_EQ(Target(), "");
}

TEST_F(TextEntryTest, TheCaretBlinksEvery250Milliseconds)
{
    entry.Update(16);  // the timer starts at 0, so the caret shows at once
    EXPECT_STREQ(entry.editBuffer, "|");
    // The first Update shows the caret and starts a 250 ms countdown from that update. After 249
    // ms more it still shows, and 2 more hide it; 251 more bring it back.
    entry.Update(249);
    EXPECT_STREQ(entry.editBuffer, "|");
    entry.Update(2);
    EXPECT_STREQ(entry.editBuffer, "");
    entry.Update(251);
    EXPECT_STREQ(entry.editBuffer, "|");
}

TEST_F(KindsTest, HintLabelShowsTheHintTextOrNothing)
{
    CGP_HintLabel label(nullptr, &cursor, nullptr);
    label.text = "old";
    // The no-image hint ID gives an empty text. Updating marks the label changed and clears the
    // global HintChanged flag.
    GP_Interface().HintTextId = GP_NoImage;
    GP_Interface().HintChanged = 1;
    label.changed = 0;
    label.Update(16);
    EXPECT_EQ(label.text, "");
    EXPECT_EQ(label.changed, 1);
    EXPECT_EQ(GP_Interface().HintChanged, 0);
}

TEST_F(KindsTest, KeyLabelTakesTheNextKeyButNotEscape)
{
    const char* names[256] = {};
    names[std::uint8_t{'A'}] = " A";
    names[std::uint8_t{'Q'}] = " Q";
    names[13] = " Enter";
    // Key names are looked up by key code in GP_KeyNames, so the label's text is the name of the
    // key held in its variable.
    GP_KeyNames = names;
    CGP_KeyLabel label(nullptr, &cursor, nullptr);
    label.Block<GP_KeyLabelBlock>()->keyVariable = ValueID;
    frame.Variable<std::uint8_t>(ValueID) = 'Q';
    label.Bind(nullptr);
    EXPECT_EQ(label.text, " Q");

    label.Block<GP_KeyLabelBlock>()->active = 1;  // waiting
    frame.GameKeys.codes[2] = 'A';
    // Escape while waiting is consumed and ignored, so the label keeps waiting.
    frame.lastKeyDown = GP_KeyEscape;
    label.Update(16);
    EXPECT_EQ(label.Block<GP_KeyLabelBlock>()->active, 1);
    EXPECT_EQ(frame.lastKeyDown, 0u);

    frame.lastKeyDown = 'A';
    label.Update(16);
    EXPECT_EQ(frame.Variable<std::uint8_t>(ValueID), 'A');
    EXPECT_EQ(label.text, " A");
    // Taking 'A' clears it from game key 2, which held it before, and ends the waiting.
    EXPECT_EQ(frame.GameKeys.codes[2], 0);
    EXPECT_EQ(label.Block<GP_KeyLabelBlock>()->active, 0);

    label.Block<GP_KeyLabelBlock>()->active = 1;
    frame.TypedKeys[GP_KeyEnter] = 1;
    frame.lastKeyDown = GP_KeyEnter;
    label.Update(16);
    EXPECT_EQ(label.text, " Enter");
    // Enter is accepted as a key too, and its typed flag is consumed so no other control acts on
    // it.
    EXPECT_EQ(frame.TypedKeys[GP_KeyEnter], 0);
}

// The key labels' own keys are the main frame's first game keys, as in the game.
class KeyOwningFrame : public FakeMainFrame {
public:
    void* GetVariable(std::uint32_t id) override
    {
        // IDs in the 0xE0000 range map to GameKeys.codes by their low 16 bits, so the label's
        // variable 0xE0000 is codes[0].
        if ((id & 0xFFFF0000) == 0xE0000) return &GameKeys.codes[id & 0xFFFF];
        return FakeMainFrame::GetVariable(id);
    }
};

// Taking a key that another of the four set keys held is told to the game, once; taking one that no set key holds,
// one of the extra keys holds, or the label's own key already is, is not.
TEST_F(KindsTest, AKeyLabelTellsTheGameWhenItTookTheKeyOfAnotherSetting)
{
    struct Case {
        const char* name;
        int holder;  // the game key that holds 'A' before, -1 none
        int told;
    };
    // Only a holder at game key 2 counts in keysTaken. The check after the update shows both key 2
    // and extra key 5 lose 'A' to the label.
    const Case cases[] = {
        {"another setting", 2, 1},
        {"no key", -1, 0},
        {"an extra key", 5, 0},
        {"its own key", 0, 0},
    };
    const char* names[256] = {};
    GP_KeyNames = names;
    for (const Case& c : cases) {
        KeyOwningFrame owner;
        CGP_MouseCursor pointer(&owner, nullptr, nullptr);
        CGP_KeyLabel label(nullptr, &pointer, nullptr);
        label.Block<GP_KeyLabelBlock>()->keyVariable = 0xE0000;  // the first game key
        owner.GameKeys.codes[0] = 'Q';
        if (c.holder >= 0) owner.GameKeys.codes[c.holder] = 'A';
        label.Bind(nullptr);
        label.Block<GP_KeyLabelBlock>()->active = 1;
        owner.lastKeyDown = 'A';
        label.Update(16);
        EXPECT_EQ(owner.GameKeys.codes[0], 'A') << c.name;
        EXPECT_EQ(owner.keysTaken, c.told) << c.name;
        if (c.holder > 0) {
            EXPECT_EQ(owner.GameKeys.codes[c.holder], 0) << c.name;
        }
    }
}

TEST_F(KindsTest, AnimationWrapsAtHalfAFramePastTheEnds)
{
    CGP_Animation animation(nullptr, &cursor);
    *animation.GetFrameCount() = 4;
    animation.Block<GP_AnimationBlock>()->rate = 0.01f;  // a frame every 100 ms
    const struct {
        float step;
        int frame;
    } steps[] = {{100, 1}, {200, 3}, {49, 3}, {2, 0}, {100, 0}, {60, 1}};
    for (const auto& s : steps) {
        animation.Update(s.step);
        EXPECT_EQ(animation.frameIndex, s.frame) << "after " << s.step;
    }
    animation.Block<GP_AnimationBlock>()->rate = -0.01f;
    animation.position = -0.4f;
    // Running backwards, -0.4 minus 0.2 gives -0.6, past half a frame before frame 0, so the
    // position wraps to the last frame, 3.
    animation.Update(20);
    EXPECT_EQ(animation.frameIndex, 3);
}
