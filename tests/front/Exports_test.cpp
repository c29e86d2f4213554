// The sixteen exports of the library of this tree, loaded from a library folder of the test's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "LibraryFolder.h"
#include "LoadedLibrary.h"

namespace {

using namespace fronttest;

constexpr const char* kNoInformation = "Extended error information is not available for the last error.";

class Exports : public LibraryFolderTest {
protected:
    void SetUp() override
    {
        LibraryFolderTest::SetUp();
        InstallArchive();
    }
};

// Reads the dynamic symbol table of the built library with `nm` and needs no library folder, so it
// is a plain TEST. Each output line ends with the symbol name after its last space, so
// `"0000000000012340 T tadll_Initialize"` yields `"tadll_Initialize"`; a line without a space
// keeps the whole line, since npos + 1 is 0.
TEST(ExportTable, TheLibraryExportsTheSixteenFunctionsAndNothingElse)
{
    FILE* symbols = ::popen(("nm -D --defined-only '" + DistLibraryFolder() + "TollarineArcade.so'").c_str(), "r");
    ASSERT_NE(symbols, nullptr);
    std::set<std::string> names;
    char line[1024];
    while (std::fgets(line, sizeof line, symbols)) {
        std::string entry(line);
        while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r')) entry.pop_back();
        names.insert(entry.substr(entry.find_last_of(' ') + 1));
    }
    // pclose returns the command's exit status. A failing `nm`, such as one that cannot find the
    // file, is caught here and not only as an empty set below.
    EXPECT_EQ(::pclose(symbols), 0);
    const std::set<std::string> expected = {"tadll_DrawNextFrameIntoBuffer",
                                            "tadll_EnterMenuSession",
                                            "tadll_GetDLLVersionAsInt",
                                            "tadll_GetDLLVersionAsString",
                                            "tadll_GetLastErrorInformation",
                                            "tadll_GetNumberOfRectsToUpdate",
                                            "tadll_GetUpdateRect",
                                            "tadll_GetValueAsFloat",
                                            "tadll_GetValueAsInt",
                                            "tadll_GetValueAsString",
                                            "tadll_HandleWindowsMessage",
                                            "tadll_Initialize",
                                            "tadll_IsASystemUpdateRequired",
                                            "tadll_IsTheMenuSessionComplete",
                                            "tadll_SetPalette",
                                            "tadll_ShutDown"};
    // Set equality fails on any extra export as well as any missing one; order does not matter and
    // duplicate lines collapse.
    EXPECT_EQ(names, expected);
}

TEST_F(Exports, AStartInTheLibrarysFolderAnswersItsVersionAndValuesAndShutsDown)
{
    LoadedLibrary library(LibraryPath());
    ASSERT_TRUE(library.IsLoaded());
    // The version is asked for before the start and again after it; both times it answers 3, so
    // this export does not depend on Initialize.
    EXPECT_EQ(library.Export<tadll_GetDLLVersionAsInt_fn>("tadll_GetDLLVersionAsInt")(), 3);
    ASSERT_EQ(library.Initialize(), TA_ERROR_CODE_NONE) << library.LastError();
    EXPECT_STREQ(library.LastError(), kNoInformation);
    EXPECT_STREQ(library.Export<tadll_GetDLLVersionAsString_fn>("tadll_GetDLLVersionAsString")(),
                 "Tollarine Arcade DLL Version 1.0 Build 3");
    EXPECT_EQ(library.Export<tadll_GetDLLVersionAsInt_fn>("tadll_GetDLLVersionAsInt")(), 3);
    // The stored name is "PortalName", so the lowercase request shows that the lookup ignores
    // letter case.
    EXPECT_STREQ(library.ValueAsString("portalname", "none"), "Tollarine Arcade");
    EXPECT_EQ(library.ValueAsInt("CatalogRows", 1), 10);
    EXPECT_FLOAT_EQ(library.Export<tadll_GetValueAsFloat_fn>("tadll_GetValueAsFloat")("MenuScale", 1.0f), 0.625f);
    EXPECT_EQ(fs::current_path(), startFolder);  // each framed call puts the working folder back
    // After a successful start the write-test file is no longer in the folder.
    EXPECT_FALSE(fs::exists(folder + "TestDestinationReadibility.txt"));
    library.ShutDown();
    library.Unload();
    EXPECT_FALSE(library.StillMapped());
    // No misuse report and no call logging are written at the default debug mode.
    EXPECT_EQ(debugOutput, "");
}

TEST_F(Exports, WithoutAMenuSessionTheSessionExportsAnswerAsOutsideOne)
{
    LoadedLibrary library(LibraryPath());
    ASSERT_EQ(library.Initialize(), TA_ERROR_CODE_NONE);
    // Menu type 2 is refused: no session starts.
    EXPECT_EQ(library.Export<tadll_EnterMenuSession_fn>("tadll_EnterMenuSession")(2, 640, 480),
              TA_ERROR_CODE_MENU_NOT_AVAILABLE);
    // The refusal leaves a reason behind, unlike the successful start above, where the text stayed
    // kNoInformation.
    EXPECT_STRNE(library.LastError(), kNoInformation);
    EXPECT_EQ(library.Export<tadll_IsTheMenuSessionComplete_fn>("tadll_IsTheMenuSessionComplete")(), 1);
    EXPECT_EQ(library.Export<tadll_GetNumberOfRectsToUpdate_fn>("tadll_GetNumberOfRectsToUpdate")(), 0);
    const TA_UpdateRect rect = library.Export<tadll_GetUpdateRect_fn>("tadll_GetUpdateRect")(0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    // Outside a session, index 0 answers a 1 by 1 rectangle at the origin rather than an empty
    // one, even though the count is 0.
    EXPECT_EQ(rect.right, 1);
    EXPECT_EQ(rect.bottom, 1);
    // A key-down message (0x100) with no window is handled without a session and answers 0.
    EXPECT_EQ(library.Export<tadll_HandleWindowsMessage_fn>("tadll_HandleWindowsMessage")(nullptr, 0x100, 0, 0), 0);
    EXPECT_EQ(library.Export<tadll_IsASystemUpdateRequired_fn>("tadll_IsASystemUpdateRequired")(), 0);
    library.ShutDown();
}

TEST_F(Exports, AtDebugMode4EveryExportLogsItsEntryAndItsEnd)
{
    // The registry value is written before the load, so the start below already reads it.
    SetDword("SOFTWARE\\TollarineArcade", "DebugMode", 4);
    LoadedLibrary library(LibraryPath());
    ASSERT_EQ(library.Initialize(), TA_ERROR_CODE_NONE);
    // DebugMode is read during the first start, so only its closing line is written.
    EXPECT_EQ(debugOutput,
              "DLL call: tadll_Initialize - finished. Parameters were: 60, Velmorine, 4089, 1.000000, 0, 6\n");

    // The calls are captureless lambdas turned into function pointers, which is why each one takes
    // the library as a parameter instead of capturing it.
    struct Case {
        void (*call)(const LoadedLibrary&);
        const char* lines;
    };
    const Case cases[] = {
        {[](const LoadedLibrary& l) { l.Export<tadll_GetDLLVersionAsInt_fn>("tadll_GetDLLVersionAsInt")(); },
         "DLL call: tadll_GetDLLVersionAsInt\nDLL call: tadll_GetDLLVersionAsInt - finished.\n"},
        {[](const LoadedLibrary& l) { l.Export<tadll_GetUpdateRect_fn>("tadll_GetUpdateRect")(3); },
         "DLL call: tadll_GetUpdateRect : 3\n"
         "Error In TollarineArcade API Usage: TA_GetUpdateRect: Invalid 'Index' parameter.\n"
         "Error In TollarineArcade API Usage: TA_GetUpdateRect: Must call TA_GetNumberOfRectsToUpdate before calling "
         "this function.\n"
         "DLL call: tadll_GetUpdateRect - finished.\n"},
        {[](const LoadedLibrary& l) { l.ValueAsInt("Speed", 7); },
         "DLL call: tadll_GetValueAsInt : Speed, 7\nDLL call: tadll_GetValueAsInt - finished.\n"},
        {[](const LoadedLibrary& l) {
             // The log prints the handle, wParam and lParam as eight padded hex digits and the
             // message in decimal: 0x1234 becomes "0x00001234", 0x41 becomes "0x00000041", 1
             // becomes "0x00000001" and the message prints as 256.
             l.Export<tadll_HandleWindowsMessage_fn>("tadll_HandleWindowsMessage")(reinterpret_cast<HWND>(0x1234), 256,
                                                                                   0x41, 1);
         },
         "DLL call: tadll_HandleWindowsMessage : 0x00001234, 256, 0x00000041, 0x00000001\n"
         "DLL call: tadll_HandleWindowsMessage - finished.\n"},
        {[](const LoadedLibrary& l) { l.Initialize(); },
         "DLL call: tadll_Initialize : 60, Velmorine, 4089, 1.000000, 0, 6\n"
         "DLL call: tadll_Initialize - finished. Parameters were: 60, Velmorine, 4089, 1.000000, 0, 6\n"},
    };
    // The log is cleared before each call, so each expectation sees only that call's lines. The
    // second Initialize logs its entry line too, because the debug mode is known by then.
    for (const Case& c : cases) {
        debugOutput.clear();
        c.call(library);
        EXPECT_EQ(debugOutput, c.lines);
    }
    library.ShutDown();
}

// A host may keep the version text it was handed: the next request of it leaves that text readable. (The sanitizer
// build stops at any read of a freed one.)
TEST_F(Exports, TheVersionTextHandedOutStaysReadableAfterTheNextRequest)
{
    LoadedLibrary library(LibraryPath());
    // No Initialize is called: the version text is answered by a loaded library that has not
    // started.
    const auto version = library.Export<tadll_GetDLLVersionAsString_fn>("tadll_GetDLLVersionAsString");
    const char* first = version();
    const char* second = version();
    EXPECT_STREQ(first, "Tollarine Arcade DLL Version 1.0 Build 3");
    EXPECT_STREQ(second, first);
}

TEST_F(Exports, AStringValueIsACopyKeptUntilTheNextRequest)
{
    LoadedLibrary library(LibraryPath());
    ASSERT_EQ(library.Initialize(), TA_ERROR_CODE_NONE);
    const char* fallback = "fallback";
    const char* first = library.ValueAsString("NoSuchName", fallback);
    // A different pointer with equal text shows the default is handed back as a copy, not as the
    // caller's own pointer.
    EXPECT_NE(first, fallback);
    EXPECT_STREQ(first, "fallback");
    // The first copy is freed now; the sanitizer build stops at any read of it.
    const char* second = library.ValueAsString("PortalName", "x");
    EXPECT_STREQ(second, "Tollarine Arcade");
    // The text handed out last, given back as the default of the next request, is copied before it is freed.
    const char* again = library.ValueAsString("NoSuchName", second);
    EXPECT_STREQ(again, "Tollarine Arcade");
    EXPECT_STREQ(library.ValueAsString("NoSuchName", again), "Tollarine Arcade");
    EXPECT_EQ(debugOutput, "");

    // Without a default a missing name answers an empty text, after the misuse report.
    const char* empty = library.ValueAsString("NoSuchName", nullptr);
    // A null default still answers a non-null pointer, so a host may read it without checking.
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(debugOutput,
              "Error In TollarineArcade API Usage: TA_GetValueAsString: Invalid 'DefaultValue' parameter.\n");
    library.ShutDown();
}

TEST_F(Exports, AValueAskedForBeforeTheStartDoesNotHideTheValuesAfterIt)
{
    LoadedLibrary library(LibraryPath());
    // Before the start the default comes back and the misuse is reported; the later start must not
    // be hidden by this early answer.
    EXPECT_STREQ(library.ValueAsString("PortalName", "early"), "early");
    EXPECT_NE(debugOutput.find("TA_GetValueAsString: Must call TA_Initialize before calling this function."),
              std::string::npos);
    ASSERT_EQ(library.Initialize(), TA_ERROR_CODE_NONE);
    EXPECT_STREQ(library.ValueAsString("PortalName", "late"), "Tollarine Arcade");
    // A second start in one load reads the records again; the values still answer.
    ASSERT_EQ(library.Initialize(), TA_ERROR_CODE_NONE);
    EXPECT_EQ(library.ValueAsInt("CatalogRows", 1), 10);
    library.ShutDown();
}

TEST_F(Exports, AnIntegerDefaultOf0IsReportedAndTheCallGoesOn)
{
    LoadedLibrary library(LibraryPath());
    ASSERT_EQ(library.Initialize(), TA_ERROR_CODE_NONE);
    // A default of 0 counts as misuse, yet the stored value 10 is still answered rather than the
    // default.
    EXPECT_EQ(library.ValueAsInt("CatalogRows", 0), 10);
    EXPECT_EQ(debugOutput, "Error In TollarineArcade API Usage: TA_GetValueAsInt: Invalid 'DefaultValue' parameter.\n");
    library.ShutDown();
}

// The start's three failures, each with its code and its text.
TEST_F(Exports, AStartFailsWithCode5Or6AndTheLibrarysReason)
{
    {
        LoadedLibrary library(LibraryPath());
        GiveAnswers(2);
        // The start fails with the problem-initializing code, and its reason names the old lib
        // file; one box is shown.
        EXPECT_EQ(library.Initialize(5), TA_ERROR_CODE_PROBLEM_INITIALIZING_DLL);
        EXPECT_EQ(BoxesShown(2), 1);  // "Bad Lib Version"
        EXPECT_NE(std::string(library.LastError()).find("old version of the TollarineArcade.lib file"),
                  std::string::npos);
    }
    {
        // A folder standing under the write-test file's name makes the write test fail, which
        // gives the folder-not-writable code and text.
        fs::create_directories(folder + "TestDestinationReadibility.txt");
        LoadedLibrary library(LibraryPath());
        EXPECT_EQ(library.Initialize(), TA_ERROR_CODE_FOLDER_NOT_WRITABLE);
        EXPECT_STREQ(library.LastError(),
                     "A test to see if we could write a file the the 'TollarineArcade' folder failed. Maybe the "
                     "application is being run from a CD or some other read only media.");
        // Nothing was mounted: the values are the defaults.
        EXPECT_STREQ(library.ValueAsString("PortalName", "none"), "none");
        // Even the failed start puts the working folder back.
        EXPECT_EQ(fs::current_path(), startFolder);
    }
}

// A library deeper than the old 260-character path limit starts in its own folder, with its own archive.
TEST_F(Exports, ALibraryFolderWithALongPathStartsInThatFolder)
{
    // `root / ""` ends the path with a separator. Five segments of 60 letters plus a slash add 305
    // characters, so the check below holds whatever the root's length.
    std::string deep = root / "";
    for (char letter : {'d', 'e', 'f', 'g', 'h'}) deep += std::string(60, letter) + "/";
    deep += "TollarineArcade/";
    fs::create_directories(deep);
    // The library is linked, not copied, so the code that runs is the build's own; its folder is
    // the deep one, with the archive copied beside it.
    fs::create_symlink(DistLibraryFolder() + "TollarineArcade.so", deep + "TollarineArcade.so");
    fs::copy_file(DistLibraryFolder() + "Arcade.dat", deep + "Arcade.dat");
    ASSERT_GT(deep.size(), 300u);
    LoadedLibrary library(deep + "TollarineArcade.so");
    ASSERT_EQ(library.Initialize(), TA_ERROR_CODE_NONE) << library.LastError();
    EXPECT_STREQ(library.ValueAsString("PortalName", "none"), "Tollarine Arcade");
    EXPECT_EQ(fs::current_path(), startFolder);
    library.ShutDown();
}

// The write test's file as a link: the start removes the link and makes its test file anew; the file the link
// pointed at keeps its text.
TEST_F(Exports, AWriteTestFileThatIsALinkLeavesItsTargetAsItWas)
{
    // The link's target lies outside the library folder, so any write through the link would show
    // up only in that file.
    testsupport::TempDir elsewhere;
    testsupport::WriteFile(elsewhere / "notes.txt", "someone else's");
    fs::create_symlink(elsewhere / "notes.txt", folder + "TestDestinationReadibility.txt");
    LoadedLibrary library(LibraryPath());
    ASSERT_EQ(library.Initialize(), TA_ERROR_CODE_NONE) << library.LastError();
    library.ShutDown();
    EXPECT_EQ(testsupport::ReadFile(elsewhere / "notes.txt"), "someone else's");
    // `symlink_status` looks at the link itself, so a name left behind as a dangling link would
    // still count as existing; after shutdown nothing of that name remains.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "TestDestinationReadibility.txt")));
}

TEST_F(Exports, MisuseWithADebugModeShowsABoxAndTheCallStillRuns)
{
    // With DebugMode 1 the same zero default that was only logged above also shows a box, and the
    // value 10 is still answered.
    SetDword("SOFTWARE\\TollarineArcade", "DebugMode", 1);
    LoadedLibrary library(LibraryPath());
    ASSERT_EQ(library.Initialize(), TA_ERROR_CODE_NONE);
    GiveAnswers(3);
    EXPECT_EQ(library.ValueAsInt("CatalogRows", 0), 10);
    EXPECT_EQ(BoxesShown(3), 1);
    library.ShutDown();
}

}  // namespace
