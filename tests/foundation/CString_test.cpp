/*
 * Exercises CString through its public calls: buffers shared between copies until one is changed,
 * switching between 8-bit and UTF-16 storage, comparison, the UNICODE-HEX escape form, path
 * building, clipped copies and searches, the character view, edits, number conversion, formatting
 * and direct buffer access. Two local helpers let wide and 8-bit strings be built and checked the
 * same way. Wide builds a string from UTF-16 units, and Units reads any string back unit by unit
 * through GetAt. Each test builds its own strings, so no test depends on another running first.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

#include "foundation/CString.h"

namespace {

// Builds a wide CString from the char16_t units of text, taking the length from text.size() rather
// than from a terminator.
CString Wide(std::u16string text)
{
    return CString(reinterpret_cast<const std::uint16_t*>(text.data()), static_cast<int>(text.size()));
}

// Reads any CString, narrow or wide, back as UTF-16 units through GetAt, so an 8-bit "ab" and a
// wide u"ab" give the same result and can be checked with one expectation.
std::u16string Units(const CString& s)
{
    std::u16string out;
    for (int i = 0; i < s.GetLength(); ++i) out += static_cast<char16_t>(s.GetAt(i));
    return out;
}

}  // namespace

TEST(CString, CopiesShareTheBufferUntilOneIsChanged)
{
    CString a("hello");
    CString b(a);
    // Equal pointers show that the copy shares a's buffer rather than holding its own.
    EXPECT_EQ(a.GetText(), b.GetText());
    // Writing through b gives b its own buffer, which leaves a alone with a share count of 1
    // again.
    b.SetAt(0, 'j');
    EXPECT_STREQ(a.GetText(), "hello");
    EXPECT_STREQ(b.GetText(), "jello");
    EXPECT_EQ(a.GetShareCount(), 1);
    CString e1, e2;
    EXPECT_EQ(e1.GetText(), e2.GetText());  // every empty string shares one buffer
}

TEST(CString, WidthRules)
{
    CString s("ab");
    // 0x263A does not fit in 8 bits, so SetAt widens the whole string, while its length stays 2
    // units.
    s.SetAt(0, 0x263A);
    EXPECT_TRUE(s.IsWide());
    EXPECT_EQ(s.GetLength(), 2);
    // Appending 8-bit text to a wide string keeps the string wide.
    s.Append("cd");
    EXPECT_EQ(Units(s), u"\u263Abcd");

    CString e;
    // Appending UTF-16 to an empty string makes it wide, and assigning char text afterwards turns
    // it back to 8-bit.
    e.Append(Wide(u"xy"));
    EXPECT_TRUE(e.IsWide());
    e = "plain";
    EXPECT_FALSE(e.IsWide());

    CString n("n");
    n.Append(Wide(u"w"));  // a UTF-16 string appended to a non-empty one widens it
    EXPECT_TRUE(n.IsWide());
    EXPECT_EQ(Units(n), u"nw");

    CString r("r");
    // Repeating a wide character also widens the string, giving "r" followed by two U+263A units.
    r.AppendRepeated(0x263A, 2);
    EXPECT_EQ(Units(r), u"r\u263A\u263A");
}

TEST(CString, AppendingItselfOrAPieceOfItselfReadsNoFreedBuffer)
{
    CString s("abcdefgh");
    // The source points into s's own buffer, which the append may reallocate; the expected text
    // shows that all of it was read. Lengths go from 8 to 16 to 32.
    s.Append(s.GetText());
    EXPECT_STREQ(s.GetText(), "abcdefghabcdefgh");
    s.Append(s);
    EXPECT_EQ(s.GetLength(), 32);
    CString t("0123456789");
    // Appends the 3 characters "567" from index 5, taken from t itself.
    t.Append(t.GetText() + 5, 3);
    EXPECT_STREQ(t.GetText(), "0123456789567");
    t.Assign(t.GetText() + 2, 4);  // overlapping in-place assignment
    EXPECT_STREQ(t.GetText(), "2345");
    CString f("x");
    // Both %s arguments point into f's own buffer while Format rewrites that buffer.
    f.Format("%s-%s", f.GetText(), f.GetText());
    EXPECT_STREQ(f.GetText(), "x-x");
}

TEST(CString, Compare)
{
    struct Case {
        CString a, b;
        int sign, noCaseSign;
    } cases[] = {
        {CString(), CString(), 0, 0},
        {CString(), CString("a"), -1, -1},
        {CString("a"), CString(), 1, 1},
        {CString("a"), Wide(u"b"), -1, -1},
        {Wide(u"b"), CString("a"), 1, 1},
        {CString("ABC"), CString("abc"), -1, 0},
        {Wide(u"ABC"), CString("abc"), -1, 0},
        // 8-bit folds to lower case ('_' 0x5F < 'a' 0x61); where UTF-16 takes part 'a' folds up to 'A' (0x41).
        {CString("_"), CString("A"), 1, -1},
        {CString("_"), Wide(u"A"), 1, 1},
    };
    // Reduces any result to -1, 0 or 1, because the cases fix only the sign of Compare.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(c.a.Compare(c.b)), c.sign) << Units(c.a).size();
        EXPECT_EQ(sign(c.a.CompareNoCase(c.b)), c.noCaseSign);
    }
    // A count limits the comparison to that many characters, so the differing fourth character is
    // ignored. A count of 0 compares nothing and gives 0.
    EXPECT_EQ(CString("abcX").CompareNoCase(CString("ABCy"), 3), 0);
    EXPECT_EQ(CString("a").CompareNoCase(CString("b"), 0), 0);
    EXPECT_EQ(CString().Compare(""), 0);
    EXPECT_LT(CString().Compare("a"), 0);
    // A null char pointer compares like an empty string, so any non-empty text is greater.
    EXPECT_GT(CString("a").Compare(static_cast<const char*>(nullptr)), 0);
    EXPECT_GT(CString("a").CompareNoCase(""), 0);
    // A wide string compares without regard to case against an 8-bit one.
    EXPECT_EQ(Wide(u"Hello").CompareNoCase("hELLO"), 0);
}

TEST(CString, EscapeForm)
{
    CString smile = Wide(u"A\u263A");
    // Each UTF-16 unit becomes four hex digits, low byte first: 'A' (0x0041) gives "4100" and
    // U+263A gives "3A26". The result is 8-bit.
    CString encoded = smile.EncodeUnicodeHex();
    EXPECT_FALSE(encoded.IsWide());
    EXPECT_STREQ(encoded.GetText(), "UNICODE-HEX<41003A26>");
    CString text("x UNICODE-HEX<41003a26> y UNICODE-HEX<4200> z");
    // Decoding accepts lower-case digits and replaces each bracketed form in place, which widens
    // the string.
    text.DecodeUnicodeHex();
    EXPECT_EQ(Units(text), u"x A\u263A y B z");
    // A wide string whose units all fit in 8 bits comes back as plain text, without the escape
    // form.
    EXPECT_STREQ(Wide(u"AB").EncodeUnicodeHex().GetText(), "AB");

    CString unclosed("a UNICODE-HEX<4100");
    unclosed.DecodeUnicodeHex();  // stops, keeping the text unchanged
    EXPECT_STREQ(unclosed.GetText(), "a UNICODE-HEX<4100");
    std::uint8_t bytes[3] = {};
    // Hex digits of either case are read in pairs, so "0a" and "Ff" fill two bytes. The odd
    // trailing '7' is not counted, so the call returns 2 even though 3 bytes would fit.
    EXPECT_EQ(CString("0aFf7").DecodeHexInto(bytes, 3), 2);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0xFF);
}

TEST(CString, PathJoins)
{
    struct Case {
        const char* start;
        const char* join;
        const char* expected;
    } cases[] = {{"a/", "b", "a/b"}, {"a", "b", "a/b"}, {"", "b", "b"}, {"a", "", "a/"}, {"a\\", "b", "a\\/b"}};
    // AppendPath adds '/' unless the text already ends in '/'. A trailing backslash does not
    // count, an empty start gets no separator, and an empty join still leaves the separator.
    for (const Case& c : cases) {
        CString s(c.start);
        s.AppendPath(c.join);
        EXPECT_STREQ(s.GetText(), c.expected) << c.start << " + " << c.join;
    }
    CString p;
    // The last part of the subpath gets a '-' in front and the extension after it, while the
    // earlier parts stay as folders.
    p.SetPathWithSubpath("Menus", "Main/Start", ".txt");
    EXPECT_STREQ(p.GetText(), "Menus/Main/-Start.txt");
    p.SetPathWithSubpath("Menus", "Start", ".txt");
    EXPECT_STREQ(p.GetText(), "Menus/-Start.txt");
    // When a file name is given, the dashed part becomes a folder that holds that file.
    p.SetPathWithSubpathAndFile("Menus", "Main/Start", "Properties.txt", nullptr);
    EXPECT_STREQ(p.GetText(), "Menus/Main/-Start/Properties.txt");
    // A folder that already ends in '/' gets no second separator.
    p.SetPath("dir/", "file", ".bin");
    EXPECT_STREQ(p.GetText(), "dir/file.bin");

    CString folder, name;
    // The split is made at the last separator of either kind. A path with no separator leaves the
    // folder empty, and a null name pointer is skipped.
    SplitPath("a/b\\c.txt", &folder, &name);
    EXPECT_STREQ(folder.GetText(), "a/b");
    EXPECT_STREQ(name.GetText(), "c.txt");
    SplitPath("plain", &folder, nullptr);
    EXPECT_TRUE(folder.IsEmpty());
}

TEST(CString, CopyOutAndSearchClipAtTheEnds)
{
    CString s("hello world");
    EXPECT_STREQ(s.Mid(6).GetText(), "world");
    // Counts past the end are clipped rather than failing, and Mid at the length gives an empty
    // string.
    EXPECT_STREQ(s.Mid(6, 100).GetText(), "world");
    EXPECT_TRUE(s.Mid(11).IsEmpty());
    EXPECT_STREQ(s.Left(100).GetText(), "hello world");
    EXPECT_STREQ(s.Right(5).GetText(), "world");
    // Any index at or past the length, and any index into an empty string, reads as 0.
    EXPECT_EQ(s.GetAt(11), 0);
    EXPECT_EQ(s.GetAt(500), 0);
    EXPECT_EQ(CString().GetAt(0), 0);
    EXPECT_EQ(s.FindChar('o'), 4);
    // With false the search runs backward from index 10, so it finds the 'o' of "world" at 7
    // instead of the one at 4.
    EXPECT_EQ(s.FindChar('o', 10, false), 7);
    EXPECT_EQ(s.FindChar('o', 11), kNoIndex);
    EXPECT_EQ(s.FindNoCase("WORLD"), 6);
    EXPECT_EQ(s.FindNoCase("world", 11), kNoIndex);
    // An empty pattern is never found.
    EXPECT_EQ(s.Find(""), kNoIndex);
    // Two line breaks give 3 lines.
    EXPECT_EQ(CString("a\nb\nc").CountLines(0), 3);
    EXPECT_TRUE(Wide(u"x\u263Ay").Mid(1).IsWide());
    // An 8-bit pattern is found in wide text and reported at its unit index.
    EXPECT_EQ(Wide(u"ab\u263Acd").Find(CString("cd")), 3);
}

// The in-order walk reads what GetAt reads: 8-bit bytes above 127 zero-extended, a surrogate pair as its two
// units, 0 outside the text, and the text as it ends now after an edit in place left old characters behind it.
TEST(CString, CharactersGiveWhatGetAtGives)
{
    CString cleared("left behind");
    cleared.Clear();
    CString trimmed("ab  ");
    trimmed.TrimRight();
    const struct {
        CString text;
        std::u16string expected;
    } cases[] = {
        {CString(), u""},
        {CString("A"), u"A"},
        {CString("caf\xE9 \xFF!"), u"caf\u00E9 \u00FF!"},
        {Wide(u"\u263A"), u"\u263A"},
        {Wide(u"x\U0001F600y"), u"x\xD83D\xDE00y"},
        {cleared, u""},
        {trimmed, u"ab"},
    };
    for (const auto& c : cases) {
        // The view is taken once and then read both by range-for and by index, and each reading is
        // checked against Units.
        const CString::CharacterView characters = c.text.Characters();
        std::u16string walked, indexed;
        for (const std::uint16_t unit : characters) walked += static_cast<char16_t>(unit);
        for (int i = 0; i < characters.GetLength(); ++i) indexed += static_cast<char16_t>(characters[i]);
        EXPECT_EQ(walked, c.expected);
        EXPECT_EQ(indexed, c.expected);
        EXPECT_EQ(Units(c.text), c.expected);
        EXPECT_EQ(characters.IsWide(), c.text.IsWide());
        // Indices just outside both ends must read the same as GetAt at those indices.
        for (int outside : {-1, characters.GetLength(), characters.GetLength() + 1})
            EXPECT_EQ(characters[outside], c.text.GetAt(outside)) << outside;
    }
}

TEST(CString, CharactersFindAndCopyOutAsTheStringDoes)
{
    const CString text("a\tbc\td");
    const CString::CharacterView characters = text.Characters();
    EXPECT_EQ(characters.Find('\t'), 1);
    // The start index is where the search begins, so starting from 2 finds the second tab at 4. A
    // start at the length finds nothing.
    EXPECT_EQ(characters.Find('\t', 2), 4);
    EXPECT_EQ(characters.Find('x'), kNoIndex);
    EXPECT_EQ(characters.Find('d', 6), kNoIndex);
    EXPECT_STREQ(characters.Mid(2, 2).GetText(), "bc");
    // Mid clips its count at the end and gives an empty string when it starts at the end.
    EXPECT_STREQ(characters.Mid(4, 100).GetText(), "\td");
    EXPECT_TRUE(characters.Mid(6, 1).IsEmpty());
    EXPECT_EQ(characters.Mid(0, 6).GetText(), text.GetText()) << "the whole text is shared, not copied";
    const CString wide = Wide(u"\u263A\tz");
    // A piece of a wide string stays wide even when the piece holds only 8-bit characters.
    EXPECT_TRUE(wide.Characters().Mid(2, 1).IsWide());
    EXPECT_EQ(wide.Characters().Find('z'), 2);
}

TEST(CString, Edits)
{
    CString s("a-b-c");
    // Returns the number of replacements, here 2, one for each original '-'.
    EXPECT_EQ(s.ReplaceAll("-", CString("--")), 2);  // the search goes on after the inserted text
    EXPECT_STREQ(s.GetText(), "a--b--c");
    // The search starts at index 2, past the "--" at 1, so the "--" at 4 is replaced and "a--b--c"
    // becomes "a--b+c".
    EXPECT_TRUE(s.ReplaceFirst("--", "+", 2));
    EXPECT_STREQ(s.GetText(), "a--b+c");
    EXPECT_FALSE(s.ReplaceFirst("zz", "y"));
    // An empty pattern replaces nothing and returns 0.
    EXPECT_EQ(s.ReplaceAll(CString(""), CString("x")), 0);
    // Removes 2 characters from index 1 of "a--b+c", leaving "ab+c"; the following count of 0
    // changes nothing.
    s.Delete(1, 2);
    EXPECT_STREQ(s.GetText(), "ab+c");
    s.Delete(1, 0);
    s.Insert(2, "XY");
    EXPECT_STREQ(s.GetText(), "abXY+c");
    // Inserting a wide character widens the string.
    s.InsertChar(0, 0x263A);
    EXPECT_EQ(Units(s), u"\u263AabXY+c");

    CString t(" \t x y \r\n");
    // Trimming strips spaces, tabs, CR and LF from each end, and RemoveBlanks then also takes out
    // the inner space.
    t.TrimRight();
    t.TrimLeft();
    EXPECT_STREQ(t.GetText(), "x y");
    t.RemoveBlanks();
    EXPECT_STREQ(t.GetText(), "xy");
    CString k("a1b2c3");
    // Keeps only the characters found in the given set.
    k.KeepOnly("0123456789");
    EXPECT_STREQ(k.GetText(), "123");
    k.ReplaceChar('2', '_');
    EXPECT_STREQ(k.GetText(), "1_3");
    CString f("Menus/Thing.TXT");
    // Prefix and suffix match without regard to case and are removed only when they match. A
    // suffix longer than the text fails and leaves the text unchanged.
    EXPECT_TRUE(f.StripPrefixNoCase("menus/"));
    EXPECT_TRUE(f.StripSuffixNoCase(".txt"));
    EXPECT_FALSE(f.StripSuffixNoCase("longer than the text"));
    EXPECT_STREQ(f.GetText(), "Thing");
    CString sep("a");
    // The separator goes in only when something is appended, so the empty CString adds nothing.
    sep.AppendWithSeparator(", ", CString("b"));
    sep.AppendWithSeparator(", ", CString());
    EXPECT_STREQ(sep.GetText(), "a, b");
}

TEST(CString, Numbers)
{
    // Each case gives the text, the number, a zero-pad switch, a field width, the expected text
    // and whether a directive was found.
    struct SubstituteCase {
        const char* text;
        int value, zeroPad, width;
        const char* expected;
        bool replaced;
    } cases[] = {
        {"Level %d of %%", 7, 1, 3, "Level 007 of %", true},
        {"n=%u", -5, 0, 0, "n=-5", true},
        {"n=%i!", 42, 0, 4, "n=  42!", true},
        {"none", 1, 0, 0, "none", false},
    };
    // SubstituteInt replaces the first %d, %u or %i, turns %% into %, and returns false when no
    // directive is present. With zero padding and width 3, 7 becomes "007". %u still shows -5 as
    // signed, and width 4 without padding gives "  42".
    for (const SubstituteCase& c : cases) {
        CString s(c.text);
        EXPECT_EQ(s.SubstituteInt(c.value, c.zeroPad, c.width), c.replaced);
        EXPECT_STREQ(s.GetText(), c.expected);
    }
    CString f("%g s");
    EXPECT_TRUE(f.SubstituteFloat(2.5));
    EXPECT_STREQ(f.GetText(), "2.5 s");
    CString a("100%% at %d:");
    // AppendInt only appends the digits; the %% and %d already in the text are left as they are.
    a.AppendInt(9);
    EXPECT_STREQ(a.GetText(), "100%% at %d:9");

    CString n;
    n.SetInt(-255, 10);
    EXPECT_STREQ(n.GetText(), "-255");
    // Bases other than 10 show the number's 32 bits as unsigned, so -1 in base 16 is "ffffffff".
    n.SetInt(-1, 16);
    EXPECT_STREQ(n.GetText(), "ffffffff");
    n.SetInt(10, 2);
    EXPECT_STREQ(n.GetText(), "1010");
    // Leading blanks and a sign are accepted, reading stops at the first non-digit, and a value
    // that is too large stops at 2147483647. This holds for 8-bit and wide text alike.
    EXPECT_EQ(CString("  -42xyz").ToInt(), -42);
    EXPECT_EQ(Wide(u" +17").ToInt(), 17);
    EXPECT_EQ(Wide(u"99999999999").ToInt(), 2147483647);
    EXPECT_FLOAT_EQ(CString("2.5e1").ToFloat(), 25.0f);
    EXPECT_FLOAT_EQ(Wide(u"-0.25").ToFloat(), -0.25f);
    // Only a decimal number counts, up to its first other character; beyond the float's range it stops at the limit.
    const std::pair<const char*, float> decimals[] = {
        {"0x1A", 0.0f}, {"inf", 0.0f},      {"-INFINITY", 0.0f},  {"nan", 0.0f},   {"NaN(1)", 0.0f}, {" +.5", 0.5f},
        {"7.", 7.0f},   {"1e", 1.0f},       {"1e+", 1.0f},        {"2E-1x", 0.2f}, {".e1", 0.0f},    {"- 1", 0.0f},
        {"", 0.0f},     {"1e999", FLT_MAX}, {"-1e999", -FLT_MAX}, {"0x", 0.0f},    {"12abc", 12.0f},
    };
    for (const auto& [text, value] : decimals) EXPECT_FLOAT_EQ(CString(text).ToFloat(), value) << text;
    // Wide text follows the same rule of decimal numbers only.
    EXPECT_FLOAT_EQ(Wide(u"0x10").ToFloat(), 0.0f);
}

TEST(CString, FormatAnyLengthAcrossThePoolLimit)
{
    const std::string longText(600, 'q');
    CString s;
    s.Format("[%s]", longText.c_str());
    // 600 characters between two brackets give a length of 602.
    EXPECT_EQ(s.GetLength(), 602);
    // Precision, width, '*' widths, left alignment and '#' are all honoured: "abcdef" is cut to 3
    // characters in a width of 8, 42 is left-aligned in a width of 5, and 255 becomes 0xff.
    s.Format("%8.3s|%-*d|%#x", "abcdef", 5, 42, 255);
    EXPECT_STREQ(s.GetText(), "     abc|42   |0xff");
    CString grow("start");
    for (int i = 0; i < 100; ++i) grow.AppendFormat(" %d", i);  // crosses the 500-byte pool limit on the way
    // "start" is 5 characters, 0 to 9 add 2 each with their space, and 10 to 99 add 3 each: 5 + 20
    // + 270 = 295.
    EXPECT_EQ(grow.GetLength(), 5 + 10 * 2 + 90 * 3);
    CString wide = Wide(u"\u263A");
    // Formatting onto a wide string keeps it wide.
    wide.AppendFormat("%d", 5);
    EXPECT_EQ(Units(wide), u"\u263A5");
}

TEST(CString, DirectAccess)
{
    CString s("abc");
    CString shared(s);
    // s shares its buffer with shared, so GetBuffer gives s its own buffer of at least 10 bytes
    // that still holds "abc", while shared keeps the old buffer.
    char* p = s.GetBuffer(10);
    EXPECT_GE(s.GetCapacity(), 10);
    std::strcpy(p + 3, "def");
    // Without a length, ReleaseBuffer takes the length from the terminator, which gives 6 here.
    s.ReleaseBuffer();
    EXPECT_STREQ(s.GetText(), "abcdef");
    EXPECT_STREQ(shared.GetText(), "abc");
    // GetBufferDiscard gives room without keeping the old text, so the caller sets the length, 1
    // here.
    p = s.GetBufferDiscard(4);
    p[0] = 'z';
    s.ReleaseBuffer(1);
    EXPECT_STREQ(s.GetText(), "z");
    CString e;
    e.Clear();
    // Reserve on a cleared string leaves at least 50 bytes free.
    e.Reserve(50);
    EXPECT_GE(e.GetFreeCapacity(), 50);
    // SkipBlanks returns a pointer past the leading spaces, tabs, CR and LF and leaves trailing
    // blanks in place.
    EXPECT_STREQ(SkipBlanks(" \t\r\nx "), "x ");
}
