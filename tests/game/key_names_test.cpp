/*
 * Checks the key-name table and the game's extra keys. GP_BuildKeyNames fills GP_KeyNames, for a
 * language when one is given, and GP_FreeKeyNames sets it back to null. The two tests that build
 * the table free it at the end, so the next test starts with none. The last test needs no table:
 * it resets the key codes on a fresh main frame.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "GP_AppBase.h"
#include "GP_GameMainFrame.h"
#include "GP_InterfaceHost.h"
#include "GP_KeyNames.h"

namespace {

TEST(KeyNames, EveryCodeButTheLastHasItsNameOrItsCharacter)
{
    GP_BuildKeyNames();
    ASSERT_NE(GP_KeyNames, nullptr);
    const std::pair<int, const char*> cases[] = {
        {0, " NONE"},      {21, " HANGUL"},    {25, " KANJI"},    {65, " A"},    {53, " 5"},
        {96, " NUMPAD 0"}, {105, " NUMPAD 9"}, {112, " F1"},      {135, " F24"}, {163, " RIGHT CONTROL"},
        {186, " ;"},       {220, " \\"},       {8, " BACKSPACE"}, {37, " LEFT"},
    };
    for (const auto& [code, name] : cases) EXPECT_STREQ(GP_KeyNames[code], name) << code;
    // Code 255 is expected to hold no name, unlike the codes below it.
    EXPECT_EQ(GP_KeyNames[255], nullptr);
    EXPECT_LT(std::strlen(GP_KeyNames[163]), static_cast<std::size_t>(GP_KeyNameSize));
    // A code with no name of its own is named by its character after the leading space; 200 lies
    // above ASCII, so the cast keeps that byte.
    const char highCharacter[] = {' ', static_cast<char>(200), '\0'};
    EXPECT_STREQ(GP_KeyNames[200], highCharacter);
    GP_FreeKeyNames();
    EXPECT_EQ(GP_KeyNames, nullptr);
}

// German screens name the keys in German, whole in their 16 bytes; the other languages keep the names above.
TEST(KeyNames, InGermanTheKeysHaveTheirGermanNames)
{
    struct Case {
        std::uint32_t language;
        int code;
        const char* name;
    };
    const Case cases[] = {
        {1031, 32, " LEERTASTE"},
        {1031, 37, " LINKS"},
        {1031, 8, " RUECKTASTE"},
        {1031, 20, " FESTSTELLTASTE"},
        {1031, 161, " UMSCH. RECHTS"},
        {1031, 96, " NUM 0"},
        {1031, 105, " NUM 9"},
        {1031, 165, " ALT GR"},
        {1031, 65, " A"},
        {1031, 112, " F1"},
        {1031, 21, " HANGUL"},
        {1033, 32, " SPACE"},
        {1036, 37, " LEFT"},
        {1049, 96, " NUMPAD 0"},
    };
    for (const Case& c : cases) {
        // Each case builds again without freeing first, so a build is expected to replace the
        // previous language's names.
        GP_BuildKeyNames(c.language);
        EXPECT_STREQ(GP_KeyNames[c.code], c.name) << c.language << " " << c.code;
    }
    GP_FreeKeyNames();
}

TEST(KeyNames, TheExtraKeysAreTheDigitsVAndEAndNothingIsPressed)
{
    CGP_AppBase app;
    CGP_GameMainFrame frame(&app);
    // Every pressed flag is set first, so the check below shows ResetExtraKeys clears all of them.
    for (std::uint8_t& pressed : frame.GameKeys.pressed) pressed = 1;
    frame.ResetExtraKeys();
    // These are the character codes of the digits 3 to 9 and 0, then V and E. They fill slots 4 to
    // 13, after the four control keys.
    const std::uint16_t expected[] = {51, 52, 53, 54, 55, 56, 57, 48, 86, 69};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(frame.GameKeys.codes[4 + i], expected[i]) << i;
    for (std::uint8_t pressed : frame.GameKeys.pressed) EXPECT_EQ(pressed, 0);
    EXPECT_EQ(frame.GameKeys.codes[0], 37);  // the control keys are the settings'
}

}  // namespace
