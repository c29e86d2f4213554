/*
 * Tests the game's main frame against a registry store kept in a per-test temporary file.
 * Constructing a CGP_GameMainFrame reads its settings into globals and its key codes, taking a
 * default where a value is absent, of the wrong size or out of range, and destroying it writes
 * them back. Other tests run the language chooser as a separate program, read a store with a very
 * deep key in a memory-limited child, check the frame's variable table, and set up its full-screen
 * display. Frames go through DestroyWindowFirst so the window class can be registered again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "DeepKeyStore.h"
#include "DistDir.h"
#include "FileFaults.h"
#include "GP_AppBase.h"
#include "GP_Application.h"
#include "GP_Display.h"
#include "GP_Exception.h"
#include "GP_GameMainFrame.h"
#include "GP_GameState.h"
#include "GP_Globals.h"
#include "GP_Main.h"
#include "TempDir.h"
#include "platform/display_testing.h"

namespace {

class MainFrameSettings : public ::testing::Test {
protected:
    // Points the store at a file in this test's folder, so each test starts with an empty store.
    // The three enable globals are set to 7, so a 1 afterwards shows the frame set it.
    void SetUp() override
    {
        ::setenv("VEL_REGISTRY_FILE", (folder / "registry.reg").c_str(), 1);
        ::setenv("LC_ALL", "en_GB.UTF-8", 1);
        GlobalShadowEnabled = GlobalSoundEnabled = GlobalMusicEnabled = 7;
        InterfaceLanguage = GP_LanguageEnglish;
    }
    void TearDown() override { ::unsetenv("LC_ALL"); }

    // The settings key as another program sees it.
    CGP_Registry& Stored()
    {
        // Opened lazily. Resetting stored makes the next call open the store again, as the
        // language cases do after unlinking its file.
        if (!stored) {
            stored = std::make_unique<CGP_Registry>(HKEY_CURRENT_USER, GP_SettingsPath);
            stored->Create();
        }
        return *stored;
    }
    // A frame whose window, if it made one, is destroyed and its class unregistered with it, so that the next
    // test (or a program run forked after it) can register the class again.
    struct DestroyWindowFirst {
        void operator()(CGP_GameMainFrame* frame) const
        {
            frame->Destroy();
            delete frame;
        }
    };
    std::unique_ptr<CGP_GameMainFrame, DestroyWindowFirst> MakeFrame()
    {
        return std::unique_ptr<CGP_GameMainFrame, DestroyWindowFirst>(new CGP_GameMainFrame(&app));
    }
    std::string StoredLanguage()
    {
        std::unique_ptr<char[]> text;
        // Gives (none) when the store has no Language value.
        return Stored().QueryString("Language", text) ? text.get() : "(none)";
    }

    testsupport::TempDir folder;
    CGP_AppBase app;
    std::unique_ptr<CGP_Registry> stored;
};

TEST_F(MainFrameSettings, AFirstRunTakesEveryDefaultAndWritesThemBack)
{
    ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
    {
        // First-run defaults: key codes 37, 39, 32 and 38 (left, right, space, up), every enable
        // on, and an effects volume of -1000, which is stored as Sound Volume.
        auto frame = MakeFrame();
        EXPECT_EQ(frame->GameKeys.codes[0], 37);
        EXPECT_EQ(frame->GameKeys.codes[1], 39);
        EXPECT_EQ(frame->GameKeys.codes[2], 32);
        EXPECT_EQ(frame->GameKeys.codes[3], 38);
        EXPECT_EQ(GlobalShadowEnabled, 1);
        EXPECT_EQ(GlobalSoundEnabled, 1);
        EXPECT_EQ(GlobalMusicEnabled, 1);
        EXPECT_EQ(GP_EffectsVolume, -1000);
        EXPECT_EQ(MusicVolume, 0);
        EXPECT_EQ(PutResults, 1);
        EXPECT_EQ(SlotSelected[0], 1);
        EXPECT_EQ(FirstRun, 1);
        EXPECT_EQ(InterfaceLanguage, GP_LanguageRussian);
        EXPECT_EQ(GP_MainFrame, frame.get());
    }
    // Destroying the frame clears GP_MainFrame and writes the settings back, as the reads below
    // check.
    EXPECT_EQ(GP_MainFrame, nullptr);
    std::uint16_t key = 0;
    std::uint32_t volume = 0;
    EXPECT_TRUE(Stored().QueryWord("KeyFire2", key));
    EXPECT_EQ(key, 38);
    EXPECT_TRUE(Stored().QueryDword("Sound Volume", volume));
    EXPECT_EQ(static_cast<std::int32_t>(volume), -1000);
    EXPECT_EQ(StoredLanguage(), "419");
    // The second frame finds the settings already written, so FirstRun is 0.
    MakeFrame();
    EXPECT_EQ(FirstRun, 0);
}

TEST_F(MainFrameSettings, TheLanguageComesFromItsTextOrTheSystem)
{
    struct Case {
        const char* stored;  // null: no value
        const char* locale;
        std::uint32_t language;
        const char* written;
    };
    // A stored text is read as hexadecimal and written back in upper case, so 40c gives 40C. An
    // unsupported one such as 410 gives English 409 whatever the locale. Without one, the locale
    // decides: pl_PL gives English and de_AT gives German.
    const Case cases[] = {
        {"40c", "en_GB", GP_LanguageFrench, "40C"},    {"407", "en_GB", GP_LanguageGerman, "407"},
        {"410", "ru_RU", GP_LanguageEnglish, "409"},   {nullptr, "pl_PL", GP_LanguageEnglish, "409"},
        {nullptr, "ru_RU", GP_LanguageRussian, "419"}, {nullptr, "de_AT", GP_LanguageGerman, "407"},
    };
    for (const Case& c : cases) {
        InterfaceLanguage = GP_LanguageEnglish;
        ::setenv("LC_ALL", c.locale, 1);
        if (c.stored)
            Stored().SetString("Language", c.stored);
        else
            ::unlink((folder / "registry.reg").c_str());
        // Drops the open store so that the frame and the next Stored call both see the file as it
        // is now.
        stored.reset();
        MakeFrame();
        EXPECT_EQ(InterfaceLanguage, c.language) << (c.stored ? c.stored : c.locale);
        EXPECT_EQ(StoredLanguage(), c.written) << (c.stored ? c.stored : c.locale);
    }
}

TEST_F(MainFrameSettings, TheHighestSelectedSlotIsStoredAndNoneStoresNothing)
{
    {
        auto frame = MakeFrame();
        // With every slot cleared while the frame lives, its write-back stores no Slot Selected
        // value.
        std::memset(SlotSelected, 0, sizeof SlotSelected);
    }
    std::uint32_t slot = 99;
    EXPECT_FALSE(Stored().QueryDword("Slot Selected", slot));
    {
        auto frame = MakeFrame();
        std::memset(SlotSelected, 0, sizeof SlotSelected);
        // With slots 3 and 7 selected, the highest one, 7, is stored.
        SlotSelected[3] = SlotSelected[7] = 1;
    }
    EXPECT_TRUE(Stored().QueryDword("Slot Selected", slot));
    EXPECT_EQ(slot, 7u);
}

TEST_F(MainFrameSettings, ValuesOfAnotherSizeOrOutOfRangeTakeTheirDefaults)
{
    for (std::uint32_t slot : {10u, 11u, 255u}) {
        // Sound Enable stored as four bytes falls back to 1. Shadows Enable, and KeyLeft stored as
        // one byte, are taken. Each of slots 10, 11 and 255 leaves slot 0 selected and slot 10
        // untouched.
        Stored().SetDword("Sound Enable", 0);  // four bytes where one belongs
        Stored().SetByte("Shadows Enable", 0);
        Stored().SetByte("KeyLeft", 65);  // one byte of the two
        Stored().SetDword("Slot Selected", slot);
        SlotSelected[10] = 0;
        auto frame = MakeFrame();
        EXPECT_EQ(GlobalSoundEnabled, 1) << slot;
        EXPECT_EQ(GlobalShadowEnabled, 0) << slot;
        EXPECT_EQ(frame->GameKeys.codes[0], 65) << slot;
        EXPECT_EQ(SlotSelected[0], 1) << slot;
        EXPECT_EQ(SlotSelected[10], 0) << slot;
        EXPECT_EQ(FirstRun, 1) << slot;
    }
}

// The chooser sets the language while the game runs, and another program a volume: the game's quit keeps both, and
// the next start speaks the chosen language; a setting the player changed in the run is stored all the same. So on
// a first run without a stored language too.
TEST_F(MainFrameSettings, WhatAnotherProgramStoresWhileTheGameRunsOutlivesTheQuit)
{
    const std::string chooser = testsupport::DistDir() + "/Dobranth";
    // The chooser is a separately built program; without it the test is skipped.
    if (!std::filesystem::exists(chooser)) GTEST_SKIP() << "the language chooser is not built";
    for (const char* language : {"409", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(language ? language : "no language stored");
        ::unlink((folder / "registry.reg").c_str());
        stored.reset();
        if (language) Stored().SetString("Language", language);
        {
            auto frame = MakeFrame();
            frame->GameKeys.codes[0] = 65;
            // VEL_ANSWERS scripts the chooser's clicks, which the checks below expect to store
            // German, 407.
            const std::string choose = "VEL_ANSWERS='click 104;click 1' " + chooser + " >/dev/null 2>&1";
            ASSERT_EQ(std::system(choose.c_str()), 0);
            // Written by another process while the frame lives; the checks below expect the
            // frame's write-back to keep it.
            Stored().SetDword("Music Volume", static_cast<std::uint32_t>(-700));
        }
        EXPECT_EQ(StoredLanguage(), "407");
        std::uint32_t volume = 0;
        EXPECT_TRUE(Stored().QueryDword("Music Volume", volume));
        EXPECT_EQ(static_cast<std::int32_t>(volume), -700);
        std::uint16_t key = 0;
        EXPECT_TRUE(Stored().QueryWord("KeyLeft", key));
        EXPECT_EQ(key, 65);
        MakeFrame();
        EXPECT_EQ(InterfaceLanguage, GP_LanguageGerman);
    }
}

// The chooser run first, on a home where nothing has run yet: the game's first start speaks the chosen language,
// and is a first start all the same (the installer's keys hold no settings). The library's application key of the
// game is among the installer's keys too.
TEST_F(MainFrameSettings, ALanguageChosenBeforeTheFirstStartIsTheFirstStartsLanguage)
{
    const std::string chooser = testsupport::DistDir() + "/Dobranth";
    if (!std::filesystem::exists(chooser)) GTEST_SKIP() << "the language chooser is not built";
    ASSERT_FALSE(std::filesystem::exists(folder / "registry.reg"));
    // VEL_HEADLESS runs the chooser with no display, before any frame has made the store.
    const std::string choose = "VEL_HEADLESS=1 VEL_ANSWERS='click 104;click 1' " + chooser + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(choose.c_str()), 0);
    MakeFrame();
    EXPECT_EQ(InterfaceLanguage, GP_LanguageGerman);
    EXPECT_EQ(FirstRun, 1);
    HKEY key = nullptr;
    // The library's application key lives under HKEY_LOCAL_MACHINE and is named by
    // GP_MenuApplicationID.
    const std::string applicationKey = "SOFTWARE\\TollarineArcade\\" + std::to_string(GP_MenuApplicationID);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, applicationKey.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

// Settings the store does not take (the disk is full) are said in the log and on the terminal; the store keeps what
// it held.
TEST_F(MainFrameSettings, SettingsThatCannotBeSavedAreTold)
{
    // This first frame is destroyed at once and writes the defaults, so the store holds KeyLeft 37
    // before the full-disk write fails.
    MakeFrame();
    auto frame = MakeFrame();
    frame->GameKeys.codes[0] = 65;
    GP_EffectsVolume = -300;
    testing::internal::CaptureStderr();
    {
        // Writes fail as on a full disk only while faults lives, and the frame is destroyed inside
        // that scope.
        testsupport::FileFaults faults(testsupport::FullDisk);
        frame.reset();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    // Only the two changed settings are named: KeyLeft, and Sound Volume, under which the effects
    // volume is stored.
    EXPECT_NE(said.find("The settings \"KeyLeft\", \"Sound Volume\" could not be saved in the registry store"),
              std::string::npos)
        << said;
    std::uint16_t key = 0;
    EXPECT_TRUE(Stored().QueryWord("KeyLeft", key));
    EXPECT_EQ(key, 37);
}

// A store that names a key 40,000 levels deep (one line of 80 KB) is read in little memory: that line is damage,
// skipped, and the game's own settings beside it are taken.
TEST_F(MainFrameSettings, AKeyFortyThousandLevelsDeepIsReadInLittleMemory)
{
    testsupport::WriteFile(folder / "registry.reg", testsupport::StoreWithDeepKeyAndLanguage(40'000));
    // Runs in a child process with 256 MiB more memory. The child answers 0 when it read the
    // French language stored beside the deep key.
    const int answer = testsupport::RunInChild({.moreMemory = 256u << 20}, [&] {
        testing::internal::CaptureStderr();
        MakeFrame();
        testing::internal::GetCapturedStderr();
        return InterfaceLanguage == GP_LanguageFrench ? 0 : 1;
    });
    EXPECT_EQ(answer, 0) << "1: the language was not read, " << testsupport::kStepThrew
                         << ": out of memory, -1: killed";
}

TEST_F(MainFrameSettings, GameVariablesAreTheAddressesOfTheirValues)
{
    auto frame = MakeFrame();
    frame->BindVariables();
    ASSERT_EQ(frame->variables.size(), GP_VariableCount);
    // Only the low 16 bits index the table, so 0xD0001 and 0x1 both give GlobalShadowEnabled.
    // Indices 0 and 5 give null, 0x73 is the last entry, and 0x74 is past the end.
    EXPECT_EQ(frame->GetVariable(0xFFFFFFFF), nullptr);
    EXPECT_EQ(frame->GetVariable(0xD0000), nullptr);
    EXPECT_EQ(frame->GetVariable(0xD0005), nullptr);
    EXPECT_EQ(frame->GetVariable(0xD0001), &GlobalShadowEnabled);
    EXPECT_EQ(frame->GetVariable(0x1), &GlobalShadowEnabled);  // the group is not looked at
    EXPECT_EQ(frame->GetVariable(0xD0006), &GlobalSoundEnabled);
    EXPECT_EQ(frame->GetVariable(0xD000C), &GP_State.Score);
    EXPECT_EQ(frame->GetVariable(0xD0023), &frame->GameKeys.codes[0]);
    EXPECT_EQ(frame->GetVariable(0xD003F), &SlotSelected[9]);
    EXPECT_EQ(frame->GetVariable(0xD0070), &PutResults);
    ASSERT_NE(frame->GetVariable(0xD0073), nullptr);
    EXPECT_EQ(*static_cast<std::uint8_t*>(frame->GetVariable(0xD0073)), 0);
    EXPECT_EQ(*static_cast<std::uint8_t*>(frame->GetVariable(0xD0002)), 1);
    EXPECT_EQ(frame->GetVariable(0xD0074), nullptr);  // past the table
    EXPECT_EQ(frame->GetVariable(0xDFFFF), nullptr);
}

TEST(MainFrameDisplay, SetUpResultsBecomeTheirFatalExceptions)
{
    struct Case {
        int result;
        int line;
        const char* text;
    };
    const Case cases[] = {{63, 130, "Error DirectDrawCreate"},
                          {64, 132, "Error QueryInterface"},
                          {65, 134, "Error SetCooperativeLevel"},
                          {2, 135, "Can't create and initialize DDraw"}};
    // Result 0 throws nothing. Each other result here becomes a fatal exception from
    // GP_Application with its own line and text, offering a report.
    EXPECT_NO_THROW(GP_CheckDisplayResult(0));
    for (const Case& c : cases) {
        try {
            GP_CheckDisplayResult(c.result);
            ADD_FAILURE() << c.result << " goes on";
        } catch (const CGP_FatalExeption& error) {
            EXPECT_EQ(error.line, c.line);
            EXPECT_STREQ(error.text, c.text);
            EXPECT_STREQ(error.module, "GP_Application");
            EXPECT_STREQ(error.userMessage, "Unable to initialize DirectX drivers.");
            EXPECT_EQ(error.offerReport, 1);
        }
    }
}

TEST_F(MainFrameSettings, TheDisplayIsSetUpFullScreenAndPublishesItsFormat)
{
    auto frame = MakeFrame();
    // The frame's window is created first, and InitDisplay sets up the display on it.
    ASSERT_TRUE(frame->Create("Velmorine", WS_POPUP | WS_SYSMENU, 0, 0, 640, 480));
    ASSERT_EQ(frame->InitDisplay(), GP_DisplayOk);
    EXPECT_EQ(GP_DisplayPtr, frame->display.get());
    // The 16-bit display is in 565 format, published through GP_Is565 and GP_DisplayPtr.
    EXPECT_EQ(GP_Is565, 1);
    EXPECT_EQ(frame->bitsPerPixel, 16);
    EXPECT_TRUE(platform::DisplayIsFullScreen());
}

TEST_F(MainFrameSettings, AFullScreenThatCannotBeHadIsReported)
{
    auto frame = MakeFrame();
    ASSERT_TRUE(frame->Create("Velmorine", WS_POPUP | WS_SYSMENU, 0, 0, 640, 480));
    // Three scripted refusals of the flipping chain make InitDisplay report GP_ErrDisplaySetUp.
    // The script is emptied afterwards so that later tests meet no faults.
    platform::ScriptFlippingChainFaults({platform::FlippingChainFault::Refused, platform::FlippingChainFault::Refused,
                                         platform::FlippingChainFault::Refused});
    EXPECT_EQ(frame->InitDisplay(), GP_ErrDisplaySetUp);
    platform::ScriptFlippingChainFaults({});
}

}  // namespace
