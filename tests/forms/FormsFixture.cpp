/*
 * Builds the world each form test runs in. SetUp makes a fresh temporary folder the working
 * folder, lays out Arcade/Resources with a copied system font as the default face, points the file
 * layer at Arcade and loads the form and frame collections from Resources. TearDown undoes those
 * steps in reverse. The recording action appends to one process-wide log, which SetUp empties and
 * JoinedLog reads. The screen is made on first use, so Click and Type create it when they need it.
 * The string helpers build form-file text from nested key=class blocks with CRLF line ends.
 */
#include "FormsFixture.h"

#include "forms/Form.h"
#include "foundation/FileFlags.h"
#include "foundation/FileState.h"
#include "foundation/FolderCollection.h"
#include "foundation/VirtualFileTree.h"
#include "frames/FrameImageModel.h"
#include "ui/InputState.h"
#include "ui/ToolkitStatics.h"

namespace forms_test {

namespace {

// An absolute system path, and SetUp copies it with the throwing copy_file, so every test of this
// fixture needs that font installed.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void DeclareTestRecordAction(ClassInfo* record)
{
    // Binds the form file's "Record" and "Result" keys to the two fields, so a read action carries
    // the text it logs and the answer it gives.
    record->AddProperty(new StringPropertyInfo("Record", Member<&CTestRecordAction::m_record>()));
    record->AddProperty(new BoolPropertyInfo("Result", Member<&CTestRecordAction::m_result>(), true));
}

}  // namespace

FORM_CLASS(CTestRecordAction, CFormAction, DeclareTestRecordAction)

CTestRecordAction::CTestRecordAction() { ConstructOwnMembers(); }

CTestRecordAction::~CTestRecordAction() { DestroyOwnMembers(); }

bool CTestRecordAction::Execute()
{
    // Only the text is logged; the configured result is the answer, so a test can make an action
    // report failure.
    ActionLog().push_back(m_record.GetText());
    return m_result;
}

std::vector<std::string>& ActionLog()
{
    // A function-local static, so one log lives for the whole process and outlasts each test;
    // SetUp clears it for that reason.
    static std::vector<std::string> log;
    return log;
}

std::string JoinedLog()
{
    std::string joined;
    // Entries are joined with single spaces and no leading space: {"First ok", "Second failed"}
    // gives "First ok Second failed", and an empty log gives "".
    for (const std::string& entry : ActionLog()) joined += (joined.empty() ? "" : " ") + entry;
    return joined;
}

void FormsTest::SetUp()
{
    // The old working folder is kept for TearDown, and every relative path from here on resolves
    // inside the temporary folder.
    previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    std::filesystem::create_directories("Arcade/Resources");
    std::filesystem::copy_file(kDejaVu, "Arcade/Resources/!default.ttf");
    // Clears what an earlier test left in the file layer before relative names are based at
    // Arcade.
    VirtualFileTree::Instance().Reset();
    FileState().archivesMounted = false;
    FileState().baseFolder = "Arcade";
    SetDisplayBitDepth(16);
    InstallFrameImageModel();
    // "Resources" is relative to the base folder, so this scans Arcade/Resources for form files.
    GetFormFileCollection().LoadFromFolder(nullptr, "Resources", 0);
    GetFrameCollection().LoadFromFolder(nullptr, "Resources", 0);
    // The log and both input states start empty, so no entry, press or key carries over from the
    // last test.
    ActionLog().clear();
    MouseState::Get().Reset();
    KeyboardState::Get().Reset();
    font = std::make_unique<CFont>();
    font->SetPointSize(12.0f);
    toolkit::SetDefaultFont(font.get());
}

void FormsTest::TearDown()
{
    // The screen goes first because it was built with the raw font pointer that is freed further
    // down.
    screen.reset();
    // Forms read in this test go; the next test's folder is scanned afresh.
    GetFormFileCollection().LoadFromFolder(nullptr, "Resources", 0);
    GetFormFileCollection().Clear();
    GetFrameCollection().Clear();
    // The toolkit's default is cleared before the font it points to is destroyed.
    toolkit::SetDefaultFont(nullptr);
    font.reset();
    FileState().baseFolder = ".";
    // Restored last, after every step that still used paths relative to the temporary folder.
    std::filesystem::current_path(previousFolder);
}

void FormsTest::WriteFile(const std::string& path, const std::string& text)
{
    // Paths are relative to Arcade, for example "Resources/X.guiform.txt" or a loose
    // "Web.guiform.txt".
    testsupport::WriteFile("Arcade/" + path, text);
}

void FormsTest::WritePicture(const std::string& name, int width, int height, int red, int green, int blue)
{
    CFrame picture;
    picture.Create(width, height, 32);
    picture.Fill(MakeColor(red, green, blue, 255));
    // ASSERT_TRUE in a void helper only returns from the helper; the test itself goes on.
    ASSERT_TRUE(picture.WriteCompressedTga(("Arcade/Resources/" + name + ".tga").c_str(), kFileAbsolute));
}

CScreenWindow& FormsTest::Screen()
{
    // Built lazily over a 320 x 240, 16-bit frame, using the font that SetUp made.
    if (!screen) {
        output.Create(320, 240, 16);
        screen = std::make_unique<CScreenWindow>(&output, font.get());
    }
    return *screen;
}

void FormsTest::Click(const CJWindow& window)
{
    const platform::Rect where = window.GetScreenRect();
    // Three pixels in from the corner, so the point lies inside the window's rectangle rather than
    // on its edge.
    MouseState::Get().StorePosition(where.left + 3, where.top + 3);
    MouseState::Get().PressButton(0);
    // The press and the release each get their own 0.016 s update, so the screen sees the button
    // go down and then up.
    Screen().Update(0.016f);
    MouseState::Get().ReleaseButton(0);
    Screen().Update(0.016f);
}

void FormsTest::Type(const char* text)
{
    for (; *text; ++text) {
        // The cast keeps bytes above 127 from turning into negative key codes.
        KeyboardState::Get().PutTyped(static_cast<unsigned char>(*text));
        Screen().Update(0.016f);
    }
}

std::string Block(const std::string& key, const std::string& className, const std::string& lines)
{
    // For example Block("Field", "CFormFrameControl", "X\r\n") gives
    // "Field=CFormFrameControl\r\n{\r\nX\r\n}\r\n"; each line in lines must end with its own CRLF.
    return key + "=" + className + "\r\n{\r\n" + lines + "}\r\n";
}

std::string FormText(const std::vector<std::string>& pages)
{
    std::string fields;
    for (const std::string& page : pages) fields += page;
    return "CForm\r\n{\r\nFields=Array\r\n{\r\n" + fields + "}\r\n}\r\n";
}

std::string Page(const std::string& name, const std::string& lines, const std::vector<std::string>& children)
{
    std::string body = "Control Name=" + name + "\r\n" + lines;
    // The "Child Controls" array is written only when there are children.
    if (!children.empty()) {
        body += "Child Controls=Array\r\n{\r\n";
        for (const std::string& child : children) body += child;
        body += "}\r\n";
    }
    return Block("Field", "CFormFrameControl", body);
}

std::string Child(const std::string& className, const std::string& lines)
{
    return Block("Child Control", className, lines);
}

std::string RecordAction(const std::string& key, const std::string& record)
{
    return Block(key, "CTestRecordAction", "Record=" + record + "\r\n");
}

std::unique_ptr<CFormAction> ReadAction(const std::string& className, const std::string& lines)
{
    // Written under Arcade and read as "action.txt", relative to the file layer's base folder. The
    // dynamic_cast gives a null action when the object read is no CFormAction.
    testsupport::WriteFile("Arcade/action.txt", className + "\r\n{\r\n" + lines + "}\r\n");
    CObject* object = CObject::CreateFromFile("action.txt", 0, false, nullptr);
    EXPECT_NE(object, nullptr) << className;
    return std::unique_ptr<CFormAction>(dynamic_cast<CFormAction*>(object));
}

}  // namespace forms_test
