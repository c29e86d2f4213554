/*
 * Tests the font's glyph table, glyph bitmaps and their blitting, text measurement, line breaking,
 * wrapping, the wrapped-layout cache, point-size scaling and face lifetime, each on fonts built by
 * MakeFont. Glyph shapes are compared pixel by pixel through GetPixelColor. Drawing tests either
 * record blit positions in a RecordingFrame or blit into a real 16-bit frame filled with a known
 * background. Cache tests read LastMeasureWasCached straight after each wrapped measure, so the
 * order of calls within a test matters. A timing test runs every operation on a 300,000-unit text
 * under FinishesWithin.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "../blit/BlitFixtures.h"
#include "FinishesWithin.h"
#include "UiFixtures.h"
#include "blit/Blend565.h"
#include "blit/PixelTables.h"
#include "ui/TrueTypeFace.h"

using namespace ui_test;

namespace {

// Every pixel of two glyphs, compared through the frames' own pixel queries.
bool SameShape(const CFrame& a, const CFrame& b)
{
    // Differing bounds fail before any pixel is read, so the loop below only visits coordinates
    // that both frames cover.
    if (a.GetBounds() != b.GetBounds()) return false;
    const platform::Rect r = a.GetBounds();
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            Color ca, cb;
            a.GetPixelColor(x, y, ca);
            b.GetPixelColor(x, y, cb);
            if (ca.ToU32() != cb.ToU32()) return false;
        }
    return true;
}

TEST(FontTest, GlyphTableGrowsToExactlyTheCodeAndStopsAtSixteenBits)
{
    auto font = MakeFont();
    // A fresh font starts with 255 entries. Asking for code 8364 grows the table to exactly 8365,
    // making 8364 its last slot.
    EXPECT_EQ(font->GetGlyphTableSize(), 255u);
    ASSERT_NE(font->GetGlyph(8364), nullptr);
    EXPECT_EQ(font->GetGlyphTableSize(), 8365u);
    // Codes from 0x10000 up return null and leave the size at 8365, so 0xFFFFFFFF is never used as
    // a size to grow to.
    EXPECT_EQ(font->GetGlyph(0x10000), nullptr);
    EXPECT_EQ(font->GetGlyph(0xFFFFFFFFu), nullptr) << "an unbounded code must not grow the table";
    EXPECT_EQ(font->GetGlyphTableSize(), 8365u);
}

TEST(FontTest, GlyphsAreRunEncodedAtTheDisplayDepthWithTheAdvanceAsWidth)
{
    auto font = MakeFont();
    CFrame* glyph = font->GetGlyph('M');
    ASSERT_NE(glyph, nullptr);
    // Glyphs are expected as 16-bit, run-encoded frames.
    EXPECT_EQ(glyph->GetBitDepth(), 16);
    EXPECT_TRUE(glyph->IsEncoded());
    EXPECT_GT(glyph->GetWidth(), 5);
    EXPECT_GE(glyph->GetHeight(), font->GetHeight());
    EXPECT_LT(glyph->GetOriginY(), 1) << "origin y is 1 - descent";
    // With origin y at 1 - descent, a descent of 4 gives an origin of -3, so the line height must
    // equal GetHeight() - 3.
    EXPECT_EQ(font->GetLineHeight(), glyph->GetOriginY() + font->GetHeight());
}

TEST(FontTest, GlyphsDrawnThroughTheirBlitTypeShowTheirOwnPixels)
{
    auto font = MakeFont(20.0f);
    font->SetGeneratedColor(MakeColor(255, 200, 40));
    const std::uint16_t background = PackRGB565(30, 40, 90), ink = PackRGB565(255, 200, 40);
    // Each glyph is drawn once through BothVariants built with simd false and once with simd true.
    for (bool simd : {false, true}) {
        blit_test::BothVariants variant(simd);
        for (int code : {'W', 'g', '@'}) {
            CFrame* glyph = font->GetGlyph(code);
            ASSERT_NE(glyph, nullptr);
            const platform::Rect bounds = glyph->GetBounds();
            CFrame screen;
            // The screen leaves 3 spare columns on each side and 2 spare rows above and below the
            // glyph's bounds.
            screen.Create(bounds.Width() + 6, bounds.Height() + 4, 16);
            for (int i = 0; i < screen.GetWidth() * screen.GetHeight(); ++i)
                std::memcpy(screen.GetPixels() + 2 * i, &background, 2);
            // Subtracting the bounds' origin puts the glyph's top-left at screen (3,2); for
            // example, bounds.left of -1 blits at x 4, so glyph column -1 lands on column 3.
            ASSERT_TRUE(screen.BlitAt(glyph, 3 - bounds.left, 2 - bounds.top, font->GetBlitType()));
            int inked = 0;
            for (int y = 0; y < bounds.Height(); ++y)
                for (int x = 0; x < bounds.Width(); ++x) {
                    Color c;
                    ASSERT_TRUE(glyph->GetPixelColor(bounds.left + x, bounds.top + y, c));
                    const std::uint16_t drawn = blit_test::Pixel16(screen, x + 3, y + 2);
                    // A pixel without coverage must leave the background untouched.
                    if (c.A == 0) {
                        EXPECT_EQ(drawn, background) << char(code) << " at " << x << "," << y;
                        continue;
                    }
                    ++inked;
                    // Every inked pixel must carry the generated colour, as RGB565 unpacks it.
                    EXPECT_EQ(MakeColor(c.R, c.G, c.B).ToU32(),
                              MakeColor(Red565(ink), Green565(ink), Blue565(ink)).ToU32())
                        << char(code) << " at " << x << "," << y;
                    // The vector form blends groups of four pixels with its own rounding.
                    const bool blended = c.A == 255 ? drawn == ink
                                                    : drawn == Blend565(background, ink, c.A) ||
                                                          (simd && drawn == Blend565Lanes(background, ink, c.A));
                    EXPECT_TRUE(blended) << char(code) << " at " << x << "," << y << " alpha " << int(c.A);
                }
            // More than ten inked pixels are required, so a blank glyph that trivially matches the
            // background fails.
            EXPECT_GT(inked, 10) << char(code);
            // The top and bottom screen rows lie in the 2-row margins, outside the glyph's bounds.
            for (int x = 0; x < screen.GetWidth(); ++x) {
                EXPECT_EQ(blit_test::Pixel16(screen, x, 0), background) << "nothing is drawn outside the glyph";
                EXPECT_EQ(blit_test::Pixel16(screen, x, screen.GetHeight() - 1), background);
            }
        }
    }
}

// The first and last line of a glyph (frame lines from its top) that hold a pixel with coverage.
std::pair<int, int> InkedLines(const CFrame& glyph)
{
    const platform::Rect r = glyph.GetBounds();
    // Both stay -1 when the glyph has no coverage at all.
    int first = -1, last = -1;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            Color c;
            glyph.GetPixelColor(x, y, c);
            if (c.A == 0) continue;
            // first is set only once, while last is overwritten on every inked row and so ends at
            // the lowest one.
            if (first < 0) first = y - r.top;
            last = y - r.top;
        }
    return {first, last};
}

TEST(FontTest, GlyphsKeepTheHeightOfTheirLettersAboutTheBaseline)
{
    auto font = MakeFont(20.0f);
    const int baseline = font->GetHeight();  // the line of the glyph frame the bitmap's top is measured from
    const auto [stemTop, stemBottom] = InkedLines(*font->GetGlyph('l'));
    // With a height of 18, for example, the stem must span at least 12 lines.
    EXPECT_GE(stemBottom - stemTop + 1, baseline * 2 / 3) << "the stem of l is most of the ascent";
    // The stem's last inked line must be the frame line just above line GetHeight().
    EXPECT_EQ(stemBottom, baseline - 1) << "and stands on the baseline";
    const auto [tailTop, tailBottom] = InkedLines(*font->GetGlyph('g'));
    EXPECT_GT(tailBottom, baseline + 1) << "the tail of g hangs below the baseline";
}

TEST(FontTest, AllCapsDrawsTheUpperCaseShapeUnderTheLowerCaseCode)
{
    auto caps = MakeFont();
    // Only one of the two fonts is set to all caps, so the plain font supplies the reference
    // shapes.
    caps->SetAllCaps(true);
    auto plain = MakeFont();
    CFrame* a = caps->GetGlyph('a');
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(SameShape(*a, *plain->GetGlyph('A')));
    EXPECT_FALSE(SameShape(*a, *plain->GetGlyph('a')));
    // A second request returns the same pointer, showing the glyph is stored under 'a', not under
    // 'A'.
    EXPECT_EQ(caps->GetGlyph('a'), a) << "cached under the code asked for";
}

TEST(FontTest, ControlCodesAreNeitherMeasuredNorDrawn)
{
    auto font = MakeFont();
    // The literal is split so that \x13 does not absorb the B as a further hex digit. The control
    // codes must add no width.
    EXPECT_EQ(font->MeasureWidth("A\x01\x13"
                                 "B"),
              font->MeasureWidth("AB"));
    // The second argument limits measuring to the first two characters.
    EXPECT_EQ(font->MeasureWidth("ABC", 2), font->MeasureWidth("AB"));
    RecordingFrame frame;
    // An empty text must produce no blit.
    font->DrawText(&frame, 0, 0, "");
    EXPECT_TRUE(frame.blits.empty());
    font->DrawText(&frame, 0, 0,
                   "A\x05"
                   "B");
    // Two blits for three characters: the control code is skipped when drawing.
    EXPECT_EQ(frame.blits.size(), 2u);
}

// For fixed cases, each character takes the advance of fixedChar and sits centred within it. With
// a '0' advance of 10 and a '1' width of 6, centring starts at 100 - 15 + 2 = 87 and right
// justification at 100 - 30 + 2 = 72.
TEST(FontTest, JustificationMovesTheLineByItsWidthOrTheFixedAdvance)
{
    auto font = MakeFont();
    const int width = font->MeasureWidth("Hello");
    const int digit = font->GetCharWidth('0');
    struct Case {
        int justification;
        int fixedChar;
        const char* text;
        int firstX;
    } cases[] = {
        {kJustifyLeft, 0, "Hello", 100},
        {kJustifyCentre, 0, "Hello", 100 - width / 2},
        {kJustifyRight, 0, "Hello", 100 - width},
        // Only codes of 32 and above count when centring on a fixed advance: three digits, not four characters.
        {kJustifyCentre, '0',
         "1\x19"
         "11",
         100 - digit * 3 / 2 + (digit - font->GetCharWidth('1')) / 2},
        {kJustifyRight, '0', "111", 100 - digit * 3 + (digit - font->GetCharWidth('1')) / 2},
    };
    for (const Case& c : cases) {
        RecordingFrame frame;
        font->DrawText(&frame, 100, 10, c.text, c.justification, c.fixedChar);
        ASSERT_FALSE(frame.blits.empty());
        // Only the first blit's left edge is checked; it carries the whole line's shift.
        EXPECT_EQ(frame.blits.front().left, c.firstX) << c.text << " justification " << c.justification;
    }
}

TEST(FontTest, LineBreakTable)
{
    auto font = MakeFont();
    const int hello = font->MeasureWidth("Hello");
    const int helloSpace = font->MeasureWidth("Hello ");
    const int h = font->MeasureWidth("H");
    static const std::uint16_t kWideText[] = {0x416, 0x416, ' ', 0x416, 0x416};
    // Five 16-bit units make a UTF-16 text, which LineBreak treats differently from byte text.
    const CString wide(kWideText, 5);
    struct Case {
        CString text;
        int width;
        bool breakWords;
        int expected;
        const char* why;
    } cases[] = {
        {"Hello world", helloSpace + 1, true, 6, "the first word and its closing space"},
        {"Hello world", helloSpace, false, 0, "the closing space must fit too"},
        {"Hello world", hello + 1, false, 0, "fits only without its space"},
        {"Hello world", hello + 1, true, 5, "cut by characters"},
        {"Hi\nthere friend", 1000, true, 3, "a \"\\n\" piece ends the line"},
        {"Hello", h, true, 0, "the first character is already too wide"},
        {"", 100, true, 0, "an empty text"},
        {wide, 1000, false, 5, "UTF-16 breaks by characters whatever breakWords says"},
        {wide, font->MeasureWidth(wide, 3) + 1, false, 3, "UTF-16 never breaks at the word"},
    };
    // A piece fits only when the width exceeds its measure: width h rejects "H", and width
    // helloSpace rejects "Hello ". The returned count must equal the length of the text written to
    // out; "Hi\n" counts its newline, giving 3.
    for (const Case& c : cases) {
        CString out;
        EXPECT_EQ(font->LineBreak(c.text, c.width, &out, c.breakWords), c.expected) << c.why;
        EXPECT_EQ(out.GetLength(), c.expected) << c.why;
    }
}

TEST(FontTest, WrapTextBreaksAtWordsAndDropsTrailingBlanks)
{
    auto font = MakeFont();
    // The width fits "alpha beta " with one pixel to spare.
    const int width = font->MeasureWidth("alpha beta ") + 1;
    const CString wrapped = font->WrapText("alpha beta  alpha beta", width);
    // Of the two spaces, the first is dropped at the break and the second begins the next line.
    EXPECT_STREQ(wrapped.GetText(), "alpha beta\n alpha beta");
}

TEST(FontTest, WrappedMeasuresCountLinesAndCountAnEmptyLineBeforeCuttingAWord)
{
    auto font = MakeFont();
    const int line = font->GetLineHeight();
    const CString empty("");
    // An empty text has no lines and therefore no height.
    EXPECT_EQ(font->MeasureWrappedHeight(empty, 200, 2, 0, 0, 0, 0, 0, 0), 0);
    const CString one("Hello");
    EXPECT_EQ(font->MeasureWrappedHeight(one, 200, 2, 0, 0, 0, 0, 0, 0), line);
    const CString two("Hello\nworld");
    // One line is just the line height; two lines add the third argument, 2, once between them.
    EXPECT_EQ(font->MeasureWrappedHeight(two, 200, 2, 0, 0, 0, 0, 0, 0), 2 * line + 2);
    // A long word does not fit a first line indented by 150: an empty first line is counted, and the word goes
    // whole on the next (later) line rather than being cut.
    const CString word("Extraordinarily");
    const int wordWidth = font->MeasureWidth(word);
    const int width = wordWidth + 10;
    EXPECT_EQ(font->MeasureWrappedHeight(word, width, 0, 0, 150, 0, 0, 0, 0), 2 * line);
    // The empty first line adds no width, so the widest line is the word itself.
    EXPECT_EQ(font->MeasureWrappedWidth(word, width, 0, 0, 150, 0, 0, 0, 0), wordWidth);
    int y = 7;
    // With no frame, only the line count (2) is returned, and y is advanced by two line heights.
    EXPECT_EQ(font->DrawWrappedText(nullptr, 0, y, word, width, 0, 0, 150, 0, 0, 0, 0), 2);
    EXPECT_EQ(y, 7 + 2 * line);
}

TEST(FontTest, WrappedLayoutCacheHitsOnlyOnTheSameTextObjectContentAndArguments)
{
    auto font = MakeFont();
    CString text("Some words to wrap here");
    // The first measure must build the layout that the later calls are compared against.
    font->MeasureWrappedHeight(text, 80, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(font->LastMeasureWasCached());
    font->MeasureWrappedWidth(text, 80, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(font->LastMeasureWasCached()) << "height and width share one layout";
    font->MeasureWrappedHeight(text, 81, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(font->LastMeasureWasCached()) << "another argument";
    text.Append("!");
    font->MeasureWrappedHeight(text, 81, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(font->LastMeasureWasCached()) << "changed content";
    // The copy has equal content but is a different object, which must still miss the cache.
    const CString copy(text);
    font->MeasureWrappedHeight(copy, 81, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(font->LastMeasureWasCached()) << "another text object";
}

TEST(FontTest, ChangingTheSizeInvalidatesTheWrappedLayout)
{
    auto font = MakeFont(12.0f);
    const CString text("One two three four five six seven");
    const int small = font->MeasureWrappedHeight(text, 120, 0, 0, 0, 0, 0, 0, 0);
    // The size changes between two identical measures, so a stale layout would report a hit.
    font->SetPointSize(24.0f);
    const int large = font->MeasureWrappedHeight(text, 120, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(font->LastMeasureWasCached());
    // More than double: each line doubles in height, and fewer words fit per line.
    EXPECT_GT(large, small * 2) << "twice the line height and more lines";
    // All-caps changes glyph widths, so it must invalidate the layout too.
    font->SetAllCaps(true);
    font->MeasureWrappedHeight(text, 120, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(font->LastMeasureWasCached());
}

// A text of 300,000 characters (a damaged page's button text, say) is measured, broken, wrapped and drawn in one
// walk over its characters: each within a second even in the sanitizer build, where reading every character from
// the start of the text took minutes. Long runs of words, one unbroken word, UTF-16 words and many short lines.
TEST(FontTest, AVeryLongTextIsMeasuredWrappedAndDrawnEachWithinASecond)
{
    constexpr int kLength = 300000, kWidth = 200;
    auto font = MakeFont();
    CFrame frame;
    frame.Create(64, 64, 16);
    struct Case {
        const char* name;
        std::u16string unit;
        bool wide;
    } cases[] = {
        {"words", u"quick brown fox ", false},
        {"one word", u"W", false},
        {"UTF-16 words", u"\u0416\u0436\u0416 ", true},
        {"short lines", u"ab\n", false},
    };
    for (const Case& c : cases) {
        std::u16string units;
        while (units.size() < kLength) units += c.unit;
        // Each 16-bit unit is narrowed to a char; this form is used only for the cases whose units
        // are all ASCII.
        const std::string bytes(units.begin(), units.end());
        const CString text =
            c.wide ? CString(reinterpret_cast<const std::uint16_t*>(units.data()), kLength) : CString(bytes.c_str());
        const CString unit = text.Left(static_cast<int>(c.unit.size()));
        const int repeats = kLength / static_cast<int>(c.unit.size());
        const int lines = text.CountChar('\n') + 1;
        const int unitWidth = font->MeasureWidth(unit);  // makes every glyph before the child starts
        // Requiring at least 1000 wrapped lines shows the whole text was processed, not just cut
        // short.
        const int enoughLines = 1000, enoughHeight = enoughLines * font->GetLineHeight();
        // Captured by reference and advanced by each wrapped draw.
        int y = 0;
        const std::pair<const char*, std::function<bool()>> operations[] = {
            {"measuring", [&] { return font->MeasureWidth(text) == repeats * unitWidth; }},
            {"measuring by lines", [&] { return font->MeasureMultiLineWidth(text) >= unitWidth; }},
            {"wrapping", [&] { return font->WrapText(text, kWidth).CountChar('\n') >= enoughLines; }},
            {"measuring wrapped",
             [&] { return font->MeasureWrappedHeight(text, kWidth, 0, 0, 0, 0, 0, 0, 0) > enoughHeight; }},
            {"drawing",
             [&] {
                 font->DrawText(&frame, 0, 20, text);
                 return true;
             }},
            {"drawing by lines", [&] { return font->DrawMultiLineText(&frame, 0, 20, text, 0, 0, nullptr) == lines; }},
            {"drawing wrapped",
             [&] { return font->DrawWrappedText(&frame, 0, y, text, kWidth, 0, 0, 0, 0, 0, 0, 0) >= enoughLines; }},
        };
        // Each operation is timed on its own, so one slow operation fails with its name.
        for (const auto& [what, operation] : operations)
            EXPECT_TRUE(testsupport::FinishesWithin(std::chrono::seconds(1), operation)) << c.name << ": " << what;
    }
}

TEST(FontTest, ScalingIsRelativeToTheFirstSizeAndReleasesTheGlyphs)
{
    auto font = MakeFont(12.0f);
    const int height12 = font->GetHeight();
    // Two doublings from 12 give 24, not 48: each scale applies to the first size, not the current
    // one.
    font->ScalePointSize(2.0f);
    font->ScalePointSize(2.0f);
    EXPECT_FLOAT_EQ(font->GetPointSize(), 24.0f);
    EXPECT_GT(font->GetHeight(), height12 * 3 / 2);
    EXPECT_EQ(font->GetRoundedPointSize(), 24);
    font->SetPointSize(10.2f);
    // 10.2 rounds to 11, so the rounded size is taken upward.
    EXPECT_EQ(font->GetRoundedPointSize(), 11);
}

TEST(FontTest, TheLastFaceReleasesTheLibrary)
{
    // Taken relative to the current count, since other fonts may already hold faces.
    const int before = TrueTypeFace::GetOpenFaceCount();
    {
        auto font = MakeFont();
        // Asking for a glyph opens a face, which raises the count by one.
        font->GetGlyph('A');
        EXPECT_EQ(TrueTypeFace::GetOpenFaceCount(), before + 1);
    }
    // Destroying the font at the end of the scope must return the count to its starting value.
    EXPECT_EQ(TrueTypeFace::GetOpenFaceCount(), before);
}

TEST(FontDeathTest, AFileThatIsNoFontEndsTheProcessWithCodeOne)
{
    // The threadsafe style re-runs the test binary in the child process before the death statement
    // executes.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    auto font = MakeFont();
    const int junk = GetTrueTypeFontList().Find("Resources/junk.ttf");
    ASSERT_GE(junk, 0);
    font->SetFamilyIndex(junk);
    // The child must exit with code 1, and its stderr must match the given message.
    EXPECT_EXIT(font->GetGlyph('A'), testing::ExitedWithCode(1), "is not a font file or could not be opened");
}

}  // namespace
