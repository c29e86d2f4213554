// The form manager: the page sequence of switches, modal pages, Back and Escape; substitutions; where forms come
// from; and the mended faults (controls of another class, a form replaced while its event runs, the current
// instance after destruction).
#include <map>

#include <gtest/gtest.h>

#include "FormsFixture.h"
#include "forms/FormManager.h"
#include "forms/TextControls.h"
#include "front/ArcadeState.h"

namespace forms_test {
namespace {

// Builds a page whose enter, exit and Escape actions each record the page name with a mark: "+" on
// enter, "-" on exit and "!" on Escape. The rows' logs read with this key, so "A- B+" means A
// exited and then B was entered. A modal page also gets the Is Modal Window field.
std::string NavPage(const std::string& name, bool modal)
{
    return Page(name, std::string(modal ? "Is Modal Window=1\r\n" : "") + "Width=100\r\nHeight=80\r\n" +
                          RecordAction("Enter Action", name + "+") + RecordAction("Exit Action", name + "-") +
                          RecordAction("Escape Key Action", name + "!"));
}

// Two plain pages, A and B, and two modal pages, M1 and M2. SetUp writes this text as Nav, so
// every test can load "Nav".
const std::string kNav = FormText({NavPage("A", false), NavPage("B", false), NavPage("M1", true), NavPage("M2", true)});

// The manager with its key handler open to the tests.
class TestManager : public FormManager {
public:
    using FormManager::FormManager;
    using FormManager::OnKey;
};

class FormManagerTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        WriteFile("Resources/Nav.guiform.txt", kNav);
        // Each test starts with a manager of 320 by 240 and a null first argument. The test that
        // needs drawn windows builds its own manager with the screen instead.
        manager = std::make_unique<TestManager>(nullptr, 320, 240, 1.0f);
    }
    void TearDown() override
    {
        manager.reset();
        FormsTest::TearDown();
    }
    // A null page reads as "-", the placeholder the tables use for no page.
    std::string Name(const CFormControl* page) const { return page ? page->GetControlName().GetText() : "-"; }
    // The pages whose windows are the manager's children and stay, front first.
    std::string ShownOrder() const
    {
        std::string order;
        // Walks the manager's child windows in sibling order and skips any whose close was
        // requested. Each window is matched against every page of the form in use, so a window
        // that belongs to no page adds no name. The form in use is asked for only when a child
        // exists.
        for (CJWindow* child = manager->GetFirstChild(); child; child = child->GetNextSibling()) {
            if (child->IsCloseRequested()) continue;
            for (int i = 0; i < manager->GetFormInUse()->GetPageCount(); ++i)
                if (manager->GetFormInUse()->GetPage(i)->GetWindow() == child)
                    order += (order.empty() ? "" : " ") + Name(manager->GetFormInUse()->GetPage(i));
        }
        return order;
    }
    // Splits an operation at its first space. "switch B" gives verb "switch" and argument "B", and
    // "esc" gives an empty argument. An unknown verb calls nothing, but the Update still runs.
    void Run(const std::string& operation)
    {
        const std::string verb = operation.substr(0, operation.find(' '));
        const std::string argument =
            operation.find(' ') == std::string::npos ? "" : operation.substr(operation.find(' ') + 1);
        if (verb == "switch") manager->SwitchPage(CString(argument.c_str()));
        if (verb == "back") manager->BackToPreviousPage();
        // Escape goes through the key handler that TestManager makes public, as a key press would,
        // rather than through a direct call.
        if (verb == "esc") manager->OnKey(FormManager::kEscapeKey);
        if (verb == "close") manager->CloseAllPages();
        // The zero-time Update after every operation lets the checks see the manager's state after
        // its update pass, not just after the call.
        manager->Update(0.0f);
    }

    std::unique_ptr<TestManager> manager;
};

TEST_F(FormManagerTest, PagesFollowTheSwitchModalBackAndEscapeRules)
{
    // Each row gives a start page, the operations, the joined log expected, the current, previous
    // and modal page names ("-" for none), and the shown windows.
    struct Row {
        const char* start;
        std::vector<std::string> operations;
        const char* log;
        const char* current;
        const char* previous;
        const char* modal;
        const char* shown;  // front first
    };
    // Some rows traced. "switch a" logs "A+", so page names match whatever their case and the
    // shown page is entered again. "switch M1" only enters M1: A stays current, and M1 is modal
    // and shown in front of A. "switch B, back, back" gives A- B+, then B- A+, then A- B+, so Back
    // flips between the last two pages. After "close", Escape and Back log nothing.
    const Row rows[] = {
        {"A", {"switch a"}, "A+", "A", "-", "-", "A"},
        {"A", {"switch Nowhere"}, "A+", "A", "-", "-", "A"},
        {"A", {"switch B"}, "A- B+", "B", "A", "-", "B"},
        {"A", {"switch M1"}, "M1+", "A", "-", "M1", "M1 A"},
        {"A", {"switch M1", "switch B"}, "M1+ M1- A- B+", "B", "A", "-", "B"},
        {"A", {"switch M1", "switch M2"}, "M1+ M1- M2+", "A", "-", "M2", "M2 A"},
        {"A", {"switch M1", "switch M1"}, "M1+ M1- M1+", "A", "-", "M1", "M1 A"},
        {"A", {"switch M1", "esc"}, "M1+ A!", "A", "-", "M1", "M1 A"},
        {"A", {"esc"}, "A!", "A", "-", "-", "A"},
        {"A", {"switch B", "back", "back"}, "A- B+ B- A+ A- B+", "B", "A", "-", "B"},
        {"A", {"switch M1", "back"}, "M1+ M1- A+", "A", "-", "-", "A"},
        {"A", {"back"}, "", "A", "-", "-", "A"},
        {"A", {"switch M1", "close"}, "M1+ M1- A-", "-", "-", "-", ""},
        {"A", {"close", "esc", "back"}, "A-", "-", "-", "-", ""},
        {"M1", {}, "M1+", "-", "-", "M1", "M1"},
        {"M1", {"back"}, "M1+ M1-", "-", "-", "-", ""},
    };
    for (const Row& row : rows) {
        std::string name = row.start;
        for (const std::string& operation : row.operations) name += ", " + operation;
        // A fresh manager for every row, so no page history or modal page carries over from the
        // row before.
        manager = std::make_unique<TestManager>(nullptr, 320, 240, 1.0f);
        ASSERT_TRUE(manager->LoadForm(CString("Nav"), CString(row.start))) << name;
        // Rows that start at M1 keep its "M1+" entry, because their expected logs include it.
        if (std::string(row.start) == "A") ActionLog().clear();  // the start page's entry is not part of the row
        for (const std::string& operation : row.operations) Run(operation);
        EXPECT_EQ(JoinedLog(), row.log) << name;
        EXPECT_EQ(Name(manager->GetCurrentPage()), row.current) << name;
        EXPECT_EQ(Name(manager->GetPreviousPage()), row.previous) << name;
        EXPECT_EQ(Name(manager->GetModalPage()), row.modal) << name;
        EXPECT_EQ(ShownOrder(), row.shown) << name;
        ActionLog().clear();
    }
}

// An action that records, then navigates: "switch X", "back", "close" or "load X".
std::string Navigating(const std::string& key, const std::string& record, const std::string& navigation)
{
    // An unknown navigation leaves the step empty, so the action only records. substr(7) and
    // substr(5) skip the "switch " and "load " prefixes, e.g. "switch C" gives page "C".
    std::string step;
    if (navigation.rfind("switch ", 0) == 0)
        step = Block("Action", "CFormActionSwitchPage", "Page To Switch To=" + navigation.substr(7) + "\r\n");
    if (navigation == "back") step = Block("Action", "CFormActionBackToPreviousPage", "");
    if (navigation == "close") step = Block("Action", "CFormActionReturnToGame", "");
    if (navigation.rfind("load ", 0) == 0)
        step = Block("Action", "CFormActionLoadNewForm", "Form To Load=" + navigation.substr(5) + "\r\n");
    // The record comes first in the list, so a page's mark lands in the log before anything its
    // navigation causes.
    return Block(key, "CMultipleActionsFormAction",
                 "Action=Array\r\n{\r\n" + RecordAction("Action", record) + step + "}\r\n");
}

// A page whose enter and exit actions record and may navigate ("" for none).
std::string FlowPage(const std::string& name, bool modal, const std::string& onEnter, const std::string& onExit)
{
    // An empty navigation gives a plain recording action, the same as NavPage writes.
    return Page(name, std::string(modal ? "Is Modal Window=1\r\n" : "") + "Width=100\r\nHeight=80\r\n" +
                          (onEnter.empty() ? RecordAction("Enter Action", name + "+")
                                           : Navigating("Enter Action", name + "+", onEnter)) +
                          (onExit.empty() ? RecordAction("Exit Action", name + "-")
                                          : Navigating("Exit Action", name + "-", onExit)));
}

// Navigation asked for by a page's enter or exit action waits until the page change under way is done.
TEST_F(FormManagerTest, NavigationFromEnterAndExitActionsRunsOnceTheChangeUnderWayIsDone)
{
    struct Row {
        const char* name;
        // The pages are a flat list in groups of four. "A", "", "", "switch C" is a plain page A
        // whose exit action switches to C.
        std::vector<std::string> pages;  // name, modal ("m" or ""), enter navigation, exit navigation
        std::vector<std::string> operations;
        const char* log;
        const char* current;
        const char* previous;
        const char* modal;
    };
    // Traced for the "after a switch" row: "switch B" logs A- B+, and "switch M" logs M+. "switch
    // A" logs M-, whose queued Back waits, then B- A+. Only then does the Back run, logging A- B+.
    // So B ends current with A as previous.
    const Row rows[] = {
        {"an exit action that switches",
         {"A", "", "", "switch C", "B", "", "", "", "C", "", "", ""},
         {"switch B"},
         "A- B+ B- C+",
         "C",
         "B",
         "-"},
        {"an enter action that switches on",
         {"A", "", "", "", "B", "", "switch C", "", "C", "", "", ""},
         {"switch B"},
         "A- B+ B- C+",
         "C",
         "B",
         "-"},
        {"a modal's exit action that goes back",
         {"A", "", "", "", "M", "m", "", "back"},
         {"switch M", "back"},
         "M+ M- A+",
         "A",
         "-",
         "-"},
        {"a modal's exit action that goes back, after a switch",
         {"A", "", "", "", "B", "", "", "", "M", "m", "", "back"},
         {"switch B", "switch M", "switch A"},
         "A- B+ M+ M- B- A+ A- B+",
         "B",
         "A",
         "-"},
        {"a modal's exit action that opens another modal",
         {"A", "", "", "", "B", "", "", "", "M", "m", "", "switch N", "N", "m", "", ""},
         {"switch M", "switch B"},
         "M+ M- A- B+ N+",
         "B",
         "A",
         "N"},
        {"an exit action that ends the session",
         {"A", "", "", "close", "M", "m", "", "close"},
         {"switch M", "back"},
         "M+ M- A+ A-",
         "-",
         "-",
         "-"},
        {"every page's exit action closing every page",
         {"A", "", "", "close", "M", "m", "", "close"},
         {"switch M", "close"},
         "M+ M- A-",
         "-",
         "-",
         "-"},
        {"an exit action that loads another form",
         {"A", "", "", "load Nav", "B", "", "", ""},
         {"switch B"},
         "A- B+ B- A+",
         "A",
         "-",
         "-"},
    };
    // The loop takes only whole groups of four: i + 3 < size drops a trailing partial group.
    for (const Row& row : rows) {
        std::vector<std::string> pages;
        for (std::size_t i = 0; i + 3 < row.pages.size(); i += 4)
            pages.push_back(FlowPage(row.pages[i], row.pages[i + 1] == "m", row.pages[i + 2], row.pages[i + 3]));
        // Every row rewrites the same Flow file, so the collection is loaded again from the folder
        // before the row's manager loads it.
        WriteFile("Resources/Flow.guiform.txt", FormText(pages));
        GetFormFileCollection().LoadFromFolder(nullptr, "Resources", 0);
        manager = std::make_unique<TestManager>(nullptr, 320, 240, 1.0f);
        // The return-to-game action reaches the manager through this hook, which closes every page
        // of the current manager. It is cleared after the loop, so later tests start without it.
        GetArcadeState().closeSessionForms = [] { FormManager::GetCurrent()->CloseAllPages(); };
        ASSERT_TRUE(manager->LoadForm(CString("Flow"), CString("A"))) << row.name;
        ActionLog().clear();
        for (const std::string& operation : row.operations) Run(operation);
        EXPECT_EQ(JoinedLog(), row.log) << row.name;
        EXPECT_EQ(Name(manager->GetCurrentPage()), row.current) << row.name;
        EXPECT_EQ(Name(manager->GetPreviousPage()), row.previous) << row.name;
        EXPECT_EQ(Name(manager->GetModalPage()), row.modal) << row.name;
        ActionLog().clear();
    }
    GetArcadeState().closeSessionForms = nullptr;
}

// Pages that keep navigating from their own enter actions never settle: the chain ends in the form engine's message.
TEST_F(FormManagerTest, PagesThatNavigateForeverEndInTheEnginesMessageNotInACrash)
{
    // Each row starts pages that navigate from their own enter actions with no end: a page that
    // switches to itself, two pages that switch to each other, a modal that reopens itself, and
    // two pages whose enter actions go back.
    struct Row {
        const char* name;
        std::vector<std::string> pages;
        const char* start;
    };
    const Row rows[] = {
        {"an enter action that switches to its own page", {FlowPage("A", false, "switch A", "")}, "A"},
        {"two pages that switch to each other",
         {FlowPage("A", false, "switch B", ""), FlowPage("B", false, "switch A", "")},
         "A"},
        {"a modal that reopens itself", {FlowPage("A", false, "", ""), FlowPage("M", true, "switch M", "")}, "M"},
        {"an enter action that goes back", {FlowPage("A", false, "back", ""), FlowPage("B", false, "back", "")}, "B"},
    };
    for (const Row& row : rows) {
        WriteFile("Resources/Forever.guiform.txt", FormText(row.pages));
        GetFormFileCollection().LoadFromFolder(nullptr, "Resources", 0);
        manager = std::make_unique<TestManager>(nullptr, 320, 240, 1.0f);
        // The load and the first switch run inside the death test, so the expected exit ends only
        // the child process that EXPECT_EXIT starts.
        const auto loadAndWander = [&] {
            manager->LoadForm(CString("Forever"), CString("A"));
            manager->SwitchPage(CString(row.start));
        };
        // The process must exit with code 255, and its output must match this text. The doubled
        // backslash makes the period a literal one in the pattern.
        EXPECT_EXIT(loadAndWander(), testing::ExitedWithCode(255),
                    "Got stuck in an infinite loop while trying to load \"Forever\"\\.  This is usually caused by that "
                    "file refering to itself")
            << row.name;
    }
}

TEST_F(FormManagerTest, SwitchingToTheShownPageEntersItAgainInTheSameWindow)
{
    ASSERT_TRUE(manager->LoadForm(CString("Nav"), CString("A")));
    // The window is taken before the switch so it can be compared after it. The same pointer shows
    // that the page was entered again without a new window.
    CJWindow* before = manager->GetCurrentPage()->GetWindow();
    manager->SwitchPage(CString("A"));
    EXPECT_EQ(manager->GetCurrentPage()->GetWindow(), before);
    // The log is not cleared after the load, so the first "A+" is the load's and the second is the
    // switch's.
    EXPECT_EQ(JoinedLog(), "A+ A+");
}

TEST_F(FormManagerTest, SubstitutionsResolveEachOtherWhateverTheOrderAndNeverLoop)
{
    struct Row {
        std::vector<std::pair<const char*, const char*>> pairs;
        const char* text;
        const char* expected;
    };
    // The order of the pairs does not change the first result. The expected texts fit at most two
    // rounds of replacement: "<%S%>" becomes "[<%S%>]" and then "[[<%S%>]]" and stops there.
    // "<%C%>" becomes "<%A%>" and then "x<%B%>", with "<%B%>" left as it is. Names match
    // case-sensitively, since "<%a%>" stays, and each occurrence is replaced.
    const Row rows[] = {
        {{{"<%A%>", "x<%B%>"}, {"<%B%>", "y"}}, "<%A%>!", "xy!"},
        {{{"<%B%>", "y"}, {"<%A%>", "x<%B%>"}}, "<%A%>!", "xy!"},
        {{{"<%S%>", "[<%S%>]"}}, "<%S%>", "[[<%S%>]]"},
        {{{"<%B%>", "y"}, {"<%A%>", "x<%B%>"}, {"<%C%>", "<%A%>"}}, "<%C%>", "x<%B%>"},
        {{{"<%A%>", "1"}}, "<%a%> <%A%><%A%>", "<%a%> 11"},
    };
    for (const Row& row : rows) {
        // Each row gets a manager of its own, so no pair from an earlier row applies.
        FormManager substituting(nullptr, 10, 10, 1.0f);
        for (const auto& [name, value] : row.pairs) substituting.AddSubstitution(CString(name), CString(value));
        CString text(row.text);
        substituting.ApplySubstitutions(text);
        EXPECT_STREQ(text.GetText(), row.expected) << row.text;
    }
}

TEST_F(FormManagerTest, ALoadedFormHasItsVariablesReplacedInTextsAndActions)
{
    WriteFile("Resources/Hello.guiform.txt",
              FormText({Page("Start", RecordAction("Enter Action", "hi <%Player%>"),
                             {Child("CFormStaticControl", "Control Name=Greeting\r\nText=Hello <%Player%>\r\n")})}));
    // The value of <%Player%> itself holds <%Rank%>, which is added afterwards. Both must be added
    // before LoadForm for the loaded texts and actions to hold them.
    manager->AddSubstitution(CString("<%Player%>"), CString("Ann <%Rank%>"));
    manager->AddSubstitution(CString("<%Rank%>"), CString("(3)"));
    ASSERT_TRUE(manager->LoadForm(CString("Hello"), CString()));
    EXPECT_EQ(JoinedLog(), "hi Ann (3)");
    // "GREETING" finds the control named Greeting, so control lookup ignores case.
    auto* greeting = manager->FindControlOfClass<CFormStaticControl>(CString("GREETING"));
    ASSERT_NE(greeting, nullptr);
    greeting->SetText(CString("changed"));
    // Restoring the default after SetText shows that the stored default already holds the replaced
    // value, not the raw <%Player%>.
    greeting->RestoreDefaultText();
    EXPECT_STREQ(greeting->GetDisplayedText().GetText(), "Hello Ann (3)") << "the default text holds the value too";
}

TEST_F(FormManagerTest, FormsComeFromLooseFilesFirstThenFromTheCollection)
{
    WriteFile("Resources/Other.guiform.txt", FormText({Page("Collected", "")}));
    struct Row {
        const char* name;
        const char* looseText;  // null: no loose file
        bool loads;
        const char* page;  // the current page afterwards
    };
    // Loose files are written at the working folder, while collected forms live under Resources. A
    // loose file that holds a button or only blanks fails to load. A name with no loose file and
    // no collected form loads the collection's first form.
    const Row rows[] = {
        {"Loose", "cform\r\n{\r\nFields=Array\r\n{\r\n", true, "LooseStart"},
        {"Button", "CFormButtonControl\r\n{\r\nButton Text=x\r\n}\r\n", false, "A"},
        {"Blank", "\r\n   \r\n", false, "A"},
        {"Other", nullptr, true, "Collected"},
        {"Unknown", nullptr, true, "A"},  // the collection's first form, "Nav"
    };
    for (const Row& row : rows) {
        // Every row starts on Nav at page A, so a row whose load fails still has A to switch back
        // to.
        ASSERT_TRUE(manager->LoadForm(CString("Nav"), CString("A")));
        std::string text = row.looseText ? row.looseText : "";
        // A loose text that starts with "cform" opens a field array; this adds a LooseStart page
        // and closes both blocks, so the file is a whole form.
        if (text.rfind("cform", 0) == 0) text += Page("LooseStart", "") + "}\r\n}\r\n";
        if (row.looseText) WriteFile(std::string(row.name) + ".guiform.txt", text);
        manager->CloseAllPages();
        EXPECT_EQ(manager->LoadForm(CString(row.name), CString()), row.loads) << row.name;
        // After a failed load the switch to A has to find Nav's page, which shows the failed load
        // left Nav as the form in use.
        if (!row.loads) manager->SwitchPage(CString("A"));
        EXPECT_EQ(Name(manager->GetCurrentPage()), row.page) << row.name;
        manager->Update(0.0f);
    }
}

TEST_F(FormManagerTest, AnEmptyCollectionLeavesTheFormInUse)
{
    // Moving Nav out of Resources into the folder above leaves the collection without it, but
    // "Nav" still loads from there as a loose file.
    std::filesystem::rename("Arcade/Resources/Nav.guiform.txt", "Arcade/Nav.guiform.txt");
    ASSERT_TRUE(manager->LoadForm(CString("Nav"), CString("A")));
    CForm* nav = manager->GetFormInUse();
    // "Missing" is neither a loose file nor a collected form, and nothing is collected to fall
    // back on, so the load fails. The form in use and its current page stay as they were.
    EXPECT_FALSE(manager->LoadForm(CString("Missing"), CString("A")));
    EXPECT_EQ(manager->GetFormInUse(), nav);
    EXPECT_EQ(Name(manager->GetCurrentPage()), "A");
}

// Numbers of a form file that would size or place a window beyond reason make the file fail to load, wherever it
// comes from; numbers at the edge of the range load.
TEST_F(FormManagerTest, AFormFileWithANumberOutOfRangeFailsToLoad)
{
    WritePicture("Dot", 4, 4, 255, 0, 0);
    struct Row {
        const char* child;
        bool loads;
    };
    // The rows bracket the accepted range. A scaled width of 4096 loads and a height of 4097
    // fails. A position of -1000000 or 1000000 loads and 1000001 fails. Negative sizes and the
    // extreme int values fail.
    const Row rows[] = {
        {"CFormPictureControl|Image File Name=Dot\r\nScaled Width=5000\r\nScaled Height=1\r\n", false},
        {"CFormPictureControl|Image File Name=Dot\r\nScaled Width=1\r\nScaled Height=4097\r\n", false},
        {"CFormPictureControl|Image File Name=Dot\r\nScaled Width=-1\r\n", false},
        {"CFormImageButtonControl|Default Image Name=Dot\r\nScaled Width=1\r\nScaled Height=70000\r\n", false},
        {"CFormImageButtonControl|Default Image Name=Dot\r\nScaled Height=-4\r\n", false},
        {"CFormStaticControl|Text=far\r\nControl Position=2147483647,0\r\n", false},
        {"CFormStaticControl|Text=far\r\nControl Position=0,-2147483648\r\n", false},
        {"CFormButtonControl|Button Text=far\r\nControl Position=1000001,0\r\n", false},
        {"CFormReferralApplicationListControl|Number Of Rows=99999\r\nHeight Of Each Row=99999\r\n", false},
        {"CFormReferralApplicationListControl|Number Of Rows=5000\r\nHeight Of Each Row=201\r\n", false},
        {"CFormPictureControl|Image File Name=Dot\r\nScaled Width=4096\r\nScaled Height=1\r\n", true},
        {"CFormStaticControl|Text=far\r\nControl Position=-1000000,1000000\r\n", true},
    };
    for (const Row& row : rows) {
        const std::string child(row.child);
        // A row holds the control class before the '|' and its fields after it.
        const std::string control = Child(child.substr(0, child.find('|')), child.substr(child.find('|') + 1));
        // In a page of its own, nested in a panel, and in a form that another embeds.
        WriteFile("Resources/Numbers.guiform.txt", FormText({Page("Page", "", {control})}));
        WriteFile("Nested.guiform.txt",
                  FormText({Page("Page", "",
                                 {Child("CFormFrameControl", "Child Controls=Array\r\n{\r\n" + control + "}\r\n")})}));
        WriteFile(
            "Resources/Embedding.guiform.txt",
            FormText({Page("Embedding", "", {Child("CFormEmbeddedForm", "Embedded Form File Name=Numbers\r\n")})}));
        GetFormFileCollection().LoadFromFolder(nullptr, "Resources", 0);
        // A manager on the screen, so pages get real windows and can be drawn.
        manager = std::make_unique<TestManager>(&Screen(), 320, 240, 1.0f);
        EXPECT_EQ(manager->LoadForm(CString("Numbers"), CString()), row.loads) << row.child;
        EXPECT_EQ(manager->GetCurrentPage() != nullptr, row.loads) << row.child;
        manager->CloseAllPages();
        EXPECT_EQ(manager->LoadForm(CString("Nested"), CString()), row.loads) << "loose: " << row.child;
        manager->CloseAllPages();
        // The embedding form always loads. Whether the number was accepted shows only in whether
        // the page's window got the embedded child.
        ASSERT_TRUE(manager->LoadForm(CString("Embedding"), CString()));
        EXPECT_EQ(manager->GetCurrentPage()->GetWindow()->GetFirstChild() != nullptr, row.loads)
            << "embedded: " << row.child;
        // Each row draws, destroys its manager and updates the screen, so the next row starts with
        // no windows left from this one.
        Screen().DrawToBackBuffer();
        manager.reset();
        Screen().Update(0.016f);
    }
}

TEST_F(FormManagerTest, TextAndPictureSettersLeaveAControlOfAnotherClassAlone)
{
    WritePicture("Dot", 4, 4, 255, 0, 0);
    WriteFile("Resources/Mixed.guiform.txt",
              FormText({Page("P", "",
                             {Child("CFormPictureControl", "Control Name=Status\r\nImage File Name=Dot\r\n"),
                              Child("CFormStaticControl", "Control Name=Banner\r\nText=plain\r\n")})}));
    ASSERT_TRUE(manager->LoadForm(CString("Mixed"), CString()));
    // Text goes to a picture control and an image to a static control. The checks below expect
    // both controls to keep what they had.
    manager->SetControlText(CString("Status"), CString("Downloading"));
    manager->SetControlImage(CString("Banner"), CString("Dot"));
    auto* status = ControlAs<CFormPictureControl>(manager->FindControl(CString("Status")));
    auto* banner = ControlAs<CFormStaticControl>(manager->FindControl(CString("Banner")));
    ASSERT_NE(status, nullptr);
    ASSERT_NE(banner, nullptr);
    EXPECT_STREQ(status->GetImageName().GetText(), "Dot");
    EXPECT_STREQ(banner->GetDisplayedText().GetText(), "plain");
    // A lookup by name with the wrong class gives null, even though a control of that name exists.
    EXPECT_EQ(manager->FindControlOfClass<CFormStaticControl>(CString("Status")), nullptr);
    // Setting text on a control of the right class still works after the mismatched calls.
    manager->SetControlText(CString("Banner"), CString("set"));
    EXPECT_STREQ(banner->GetDisplayedText().GetText(), "set");
}

// The button's action loads the loose form that holds it, then goes on through its own list of actions.
TEST_F(FormManagerTest, AnActionThatReloadsItsOwnLooseFormRunsToItsEndAndTheNewPageShows)
{
    WriteFile("Reload.guiform.txt",
              FormText({Page("Only", "Width=200\r\nHeight=100\r\n" + RecordAction("Enter Action", "entered"),
                             {Child("CFormButtonControl",
                                    "Control Name=Again\r\nButton Text=Again\r\n"
                                    "Control Position=20,30\r\n" +
                                        Block("Action", "CMultipleActionsFormAction",
                                              "Action=Array\r\n{\r\n" +
                                                  Block("Action", "CFormActionLoadNewForm", "Form To Load=Reload\r\n") +
                                                  RecordAction("Action", "after Reload") + "}\r\n"))})}));
    // The fixture's manager is dropped first, so the one built here, placed on the screen, is the
    // current one.
    manager.reset();
    auto* shown = new FormManager(&Screen(), 320, 240, 1.0f);
    Screen().AddChild(shown, 0, nullptr, kDefaultGap, kDefaultGap, kPlaceNoSpacing);
    ASSERT_TRUE(shown->LoadForm(CString("Reload"), CString()));
    CJWindow* button = shown->FindControl(CString("Again"))->GetWindow();
    ASSERT_NE(button, nullptr);
    // The click runs the button's action list: the load of "Reload" that holds the button first,
    // then the recording action.
    Click(*button);
    Screen().Update(0.016f);
    // "entered" appears twice, once for the first load and once for the reload. "after Reload"
    // shows the list went on after the form holding it was loaded again.
    EXPECT_EQ(JoinedLog(), "entered entered after Reload");
    ASSERT_NE(shown->GetCurrentPage(), nullptr);
    EXPECT_NE(shown->GetCurrentPage()->GetWindow(), nullptr);
    EXPECT_NE(shown->FindControl(CString("Again"))->GetWindow(), button) << "the page was made again";
    Screen().DrawToBackBuffer();
}

TEST_F(FormManagerTest, TheCurrentInstanceGoesWithItsManager)
{
    // The fixture's manager is current from its construction.
    EXPECT_EQ(FormManager::GetCurrent(), manager.get());
    auto later = std::make_unique<FormManager>(nullptr, 10, 10, 1.0f);
    // A manager built later becomes current in place of the earlier one.
    EXPECT_EQ(FormManager::GetCurrent(), later.get());
    later.reset();
    // Destroying the current manager leaves no current instance; it does not fall back to the
    // earlier one.
    EXPECT_EQ(FormManager::GetCurrent(), nullptr);
    manager.reset();
    // Destroying the earlier manager leaves the current instance null as well.
    EXPECT_EQ(FormManager::GetCurrent(), nullptr);
}

TEST(ScaledFrames, TheSameSizeIsALookupAndAnotherSizeReplacesTheCopy)
{
    SetDisplayBitDepth(16);
    CFrame source;
    source.Create(8, 8, 16);
    source.Fill(MakeColor(0, 255, 0));
    // Scaling an 8 by 8 frame to 16 by 4 gives a frame 16 wide.
    CFrame* first = GetScaledFrame(&source, 16, 4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), 16);
    // Asking again for the same source and size gives back the very same frame pointer.
    EXPECT_EQ(GetScaledFrame(&source, 16, 4), first);
    CFrame* second = GetScaledFrame(&source, 4, 4);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetWidth(), 4);
    // A null source gives a null frame.
    EXPECT_EQ(GetScaledFrame(nullptr, 4, 4), nullptr);
}

}  // namespace
}  // namespace forms_test
