/*
 * Builds a demonstration page with a sortable three-column file list, a colour combo box, a
 * horizontal scroll bar and a folder tree. The list contents come from one set of models, created
 * on first use and shared by every page made. AddListsPage creates the window, puts it in front on
 * the screen and lays the children out from top to bottom with a running `top`. The header and
 * file list are stored on the page so its child notifications can resort the list.
 */
#include "ListsPage.h"

#include <cstdio>

#include "frames/FrameInterface.h"
#include "ui/ComboBox.h"
#include "ui/Font.h"
#include "ui/FrameWindow.h"
#include "ui/Header.h"
#include "ui/ListBox.h"
#include "ui/ListModel.h"
#include "ui/ScrollBar.h"

using platform::Rect;

namespace {

constexpr int kPageWidth = 300;
constexpr int kPageHeight = 300;
constexpr int kSpacing = 8;
// 300 − 2 × 8 = 284 pixels, the width of every full-width child.
constexpr int kListWidth = kPageWidth - 2 * kSpacing;
constexpr int kFiles = 40;
constexpr const char* kKinds[] = {"Mission", "Briefing", "Map", "Sound"};

// The page's items live as long as the program.
struct PageModels {
    SimpleListModel files;
    SimpleListModel folders;
    SimpleListModel colours;
    PageModels()
    {
        for (int i = 1; i <= kFiles; ++i) {
            char text[64];
            // Three tab-separated fields, one per header column. The size is (i × 37) mod 500 + 1,
            // so Sector 01 is a Briefing of 38 KB and Sector 14 a Map of 19 KB.
            std::snprintf(text, sizeof text, "Sector %02d\t%s\t%d KB", i, kKinds[i % 4], (i * 37) % 500 + 1);
            files.Add(text);
        }
        // Add's return value is passed back as the second argument to nest later items under that
        // one.
        const int campaigns = folders.Add("Campaigns");
        const int rim = folders.Add("Outer Rim", campaigns);
        for (const char* mission : {"Convoy", "Blockade", "Last Stand"}) folders.Add(mission, rim);
        folders.Add("Inner Belt", campaigns);
        const int pilots = folders.Add("Pilots");
        for (const char* pilot : {"Ada", "Brann", "Cyra"}) folders.Add(pilot, pilots);
        folders.Add("Settings");
        for (const char* colour : {"Crimson", "Amber", "Olive", "Teal", "Indigo", "Violet", "Slate", "Ivory"})
            colours.Add(colour);
    }
};

PageModels& Models()
{
    // Constructed on the first call only, so later pages reuse the same models.
    static PageModels models;
    return models;
}

// The page: its background colour under the classic frame, and the file list sorted again whenever the header's
// sort column or direction changes.
class ListsPageWindow : public CJFrameWindow {
public:
    ListsPageWindow() : CJFrameWindow(nullptr, "Lists") {}

    void DrawFrame(CFrameInterface* frame) override
    {
        // The whole window is filled first, and the base frame is drawn over it.
        frame->FillRect(Rect::OfSize(GetWidth(), GetHeight()), GetBackgroundColor());
        CJFrameWindow::DrawFrame(frame);
    }
    void OnChildNotify(CJWindow* child, int code) override
    {
        // files is checked because the header is placed on the page before the list pointer is
        // stored.
        if (child == header && code == kNotifyHeaderSorted && files) files->Resort();
    }

    CJHeader* header = nullptr;
    CJListBox* files = nullptr;
};

void Put(CJWindow& page, CJWindow* child, const Rect& rect)
{
    child->SetRect(rect);
    page.AddChild(child, 0, nullptr, kDefaultGap, kDefaultGap, kPlaceNoSpacing);
}

}  // namespace

CJWindow* AddListsPage(CJWindow& screen, int x, int y)
{
    PageModels& models = Models();
    // Used as the background of every control on the page.
    const Color kPanel = MakeColor(22, 28, 40);
    auto* page = new ListsPageWindow;
    page->SetBackgroundColorRGB(34, 44, 60);
    page->SetRect(Rect::At(x, y, kPageWidth, kPageHeight));
    screen.AddChildFront(page, 0, nullptr, kDefaultGap, kDefaultGap, kPlaceNoSpacing);
    // Children start below the frame's top inset plus one gap.
    int top = page->GetTopInset() + kSpacing;

    auto* header = new CJHeader(page);
    header->AddColumn("Name", 110, nullptr, kJustifyLeft, true, false);
    header->AddColumn("Kind", 80, nullptr, kJustifyCentre, true, false);
    header->AddColumn("Size", 60, nullptr, kJustifyRight, false, false);
    // The header is one scroll bar thickness narrower than the list, and its columns (110 + 80 +
    // 60 = 250 pixels requested) are laid out only after the total width is set.
    header->SetTotalWidth(kListWidth - CJScrollBar::Thickness());
    header->LayOutColumns();
    Put(*page, header, Rect::At(kSpacing, top, kListWidth, header->GetHeight()));
    top += header->GetHeight();

    auto* files = new CJListBox(page, &models.files, kListBevel, 60, CJListBox::kSortRows);
    files->SetBackgroundColor(kPanel);
    files->SetHeader(header);
    // Resorted once after the header is attached, so the first drawing already follows the
    // header's sort state.
    files->Resort();
    // Set before Put, so files->GetHeight() below already reflects six rows.
    files->SetRowsPerPage(6);
    Put(*page, files, Rect::At(kSpacing, top, kListWidth, files->GetHeight()));
    files->SetCurrentRow(0, false);
    // Stored only after both are placed; until then OnChildNotify ignores sort notifications.
    page->header = header;
    page->files = files;
    top += files->GetHeight() + kSpacing;

    auto* combo = new CJComboBox(page, &models.colours, 0, 30);
    combo->SetBackgroundColor(kPanel);
    combo->SelectItem(3, false);
    // The combo takes the left half, 142 pixels. The bar starts one gap later at x = 158 and is
    // 134 wide.
    Put(*page, combo, Rect::At(kSpacing, top, kListWidth / 2, combo->GetHeight()));
    auto* bar = new CJScrollBar(nullptr, kHorizontalBar);
    bar->SetBackgroundColor(kPanel);
    bar->SetRange(0.0f, 100.0f);
    bar->SetPageStep(25.0f);
    bar->SetLineStep(5.0f);
    Put(*page, bar,
        Rect::At(kSpacing + kListWidth / 2 + kSpacing, top, kListWidth / 2 - kSpacing, CJScrollBar::Thickness()));
    top += combo->GetHeight() + kSpacing;

    auto* tree = new CJListBox(page, &models.folders, kListBevel | kListPageFromHeight, 60, 0);
    tree->SetBackgroundColor(kPanel);
    // The tree takes whatever height remains, down to one gap above the page's bottom.
    Put(*page, tree, Rect::At(kSpacing, top, kListWidth, kPageHeight - top - kSpacing));
    tree->SelectItem(3, false);
    // The file list is activated last, after all children exist.
    page->ActivateChild(files);
    return page;
}
