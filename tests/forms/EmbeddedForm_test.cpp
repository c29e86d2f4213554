// One form shown several times at once: embedded twice in one page, in a page and in the modal page over it, and
// in two pages shown side by side. Each showing keeps its own windows, pictures and typed text, and every showing
// may go first; the sanitizer build checks that nothing drawn or closed was freed by another.
#include <gtest/gtest.h>

#include "FormsFixture.h"
#include "forms/Form.h"
#include "forms/FormManager.h"
#include "ui/EditBox.h"
#include "ui/ImageButton.h"

namespace forms_test {
namespace {

// "Part" holds a scaled picture, an image button with scaled state pictures, a text entry and a push button.
const std::string kPart = FormText({Page(
    "PartPage", "Width=150\r\nHeight=90\r\n",
    {Child("CFormPictureControl", "Image File Name=Red\r\nScaled Width=20\r\nScaled Height=10\r\n"),
     Child("CFormImageButtonControl",
           "Default Image Name=Blue\r\nHover Image Name=Red\r\nScaled Width=16\r\nControl Position=30,0\r\n"),
     Child("CFormEditControl", "Default Text=typed\r\nControl Width=60\r\nControl Position=0,30\r\n"),
     Child("CFormButtonControl", "Button Text=Go\r\nControl Position=0,60\r\n" + RecordAction("Action", "go"))})});

std::string Embedding(const std::string& name)
{
    return Child("CFormEmbeddedForm", "Control Name=" + name + "\r\nEmbedded Form File Name=Part\r\n");
}

// "Twice" embeds the part twice in its first page and once in its modal page; "Elsewhere" embeds nothing.
const std::string kTwice =
    FormText({Page("Both", "Width=300\r\nHeight=200\r\n", {Embedding("Left"), Embedding("Right")}),
              Page("Modal", "Is Modal Window=1\r\nWidth=200\r\nHeight=120\r\n", {Embedding("Top")}),
              Page("Elsewhere", "Width=100\r\nHeight=100\r\n")});

class EmbeddedFormTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        WritePicture("Red", 40, 20, 255, 0, 0);
        WritePicture("Blue", 30, 30, 0, 0, 255);
        WriteFile("Resources/Part.guiform.txt", kPart);
        WriteFile("Resources/Twice.guiform.txt", kTwice);
    }
    FormManager& Show()
    {
        manager = new FormManager(&Screen(), 320, 240, 1.0f);
        Screen().AddChild(manager, 0, nullptr, kDefaultGap, kDefaultGap, kPlaceNoSpacing);
        EXPECT_TRUE(manager->LoadForm(CString("Twice"), CString("Both")));
        return *manager;
    }
    // A frame drawn and one of the tree's updates, which deletes the windows asked to close.
    void Frame()
    {
        Screen().DrawToBackBuffer();
        Screen().Update(0.016f);
        Screen().DrawToBackBuffer();
    }
    // The windows of the class under the window, in the tree's order, leaving out those asked to close.
    template <typename Window>
    static std::vector<Window*> WindowsUnder(CJWindow* window)
    {
        std::vector<Window*> found;
        for (CJWindow* child = window ? window->GetFirstChild() : nullptr; child; child = child->GetNextSibling()) {
            if (child->IsCloseRequested()) continue;
            if (auto* wanted = dynamic_cast<Window*>(child)) found.push_back(wanted);
            for (Window* deeper : WindowsUnder<Window>(child)) found.push_back(deeper);
        }
        return found;
    }
    CJWindow* PageWindow(const char* name) const { return manager->FindControl(CString(name))->GetWindow(); }

    FormManager* manager = nullptr;
};

TEST_F(EmbeddedFormTest, EachEmbeddingShowsAndKeepsItsOwnCopyOfTheForm)
{
    Show();
    const auto edits = WindowsUnder<CJEditBox>(PageWindow("Both"));
    ASSERT_EQ(edits.size(), 2u);
    ASSERT_EQ(WindowsUnder<CJImageButton>(PageWindow("Both")).size(), 2u);
    Frame();
    edits[0]->SetText("left");
    edits[1]->SetText("right");

    manager->SwitchPage(CString("Elsewhere"));
    Frame();
    manager->SwitchPage(CString("Both"));
    Frame();
    const auto again = WindowsUnder<CJEditBox>(PageWindow("Both"));
    ASSERT_EQ(again.size(), 2u);
    EXPECT_STREQ(again[0]->GetTextChars(), "left");
    EXPECT_STREQ(again[1]->GetTextChars(), "right");

    // The modal page's copy starts from the form file, not from either of the page's.
    manager->SwitchPage(CString("Modal"));
    Frame();
    const auto modal = WindowsUnder<CJEditBox>(PageWindow("Modal"));
    ASSERT_EQ(modal.size(), 1u);
    EXPECT_STREQ(modal[0]->GetTextChars(), "typed");
    EXPECT_EQ(WindowsUnder<CJEditBox>(PageWindow("Both")).size(), 2u) << "the page under the modal keeps its own";
}

// Every order in which the showings of the form can go, with frames drawn between the steps.
TEST_F(EmbeddedFormTest, AnyShowingMayGoFirstWhileTheOthersStayDrawn)
{
    const std::vector<std::vector<std::string>> orders = {
        {"switch Modal", "back", "switch Elsewhere"},
        {"switch Modal", "switch Elsewhere"},
        {"switch Modal", "close"},
        {"switch Modal", "switch Modal", "back", "close"},
        {"switch Modal", "delete manager"},
        {"delete manager"},
    };
    for (const auto& order : orders) {
        Show();
        Frame();
        for (const std::string& step : order) {
            if (step == "back") manager->BackToPreviousPage();
            if (step == "close") manager->CloseAllPages();
            if (step.rfind("switch ", 0) == 0) manager->SwitchPage(CString(step.substr(7).c_str()));
            if (step == "delete manager") {
                Screen().RemoveChild(manager);
                delete manager;
                manager = nullptr;
            }
            Frame();
        }
        if (manager) {
            Screen().RemoveChild(manager);
            delete manager;
        }
        Frame();
    }
}

// Two pages of one form shown side by side in windows of their own, each embedding the part, closed in either order.
TEST_F(EmbeddedFormTest, TwoPagesThatEmbedTheFormCloseInEitherOrder)
{
    CForm* twice = GetFormFileCollection().GetOrLoad(GetFormFileCollection().FindIndex("Twice"));
    ASSERT_NE(twice, nullptr);
    for (const bool bothFirst : {true, false}) {
        twice->CreatePageWindows(0, &Screen(), &Screen(), 1.0f);
        twice->CreatePageWindows(1, &Screen(), &Screen(), 1.0f);
        EXPECT_EQ(WindowsUnder<CJImageButton>(&Screen()).size(), 3u);
        Frame();
        twice->DestroyPageWindows(bothFirst ? 0 : 1);
        Frame();
        EXPECT_EQ(WindowsUnder<CJImageButton>(&Screen()).size(), bothFirst ? 1u : 2u);
        twice->DestroyPageWindows(bothFirst ? 1 : 0);
        Frame();
        EXPECT_EQ(WindowsUnder<CJImageButton>(&Screen()).size(), 0u);
    }
}

}  // namespace
}  // namespace forms_test
