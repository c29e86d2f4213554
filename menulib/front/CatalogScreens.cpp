/*
 * Fills the catalog's pages from the process state and its records: the front page's featured,
 * other and top applications, one application's game information page, and the list page's chosen
 * filter. Application IDs come from ArcadeState by zero-based slot and fill 1-based controls. Each
 * ID's record comes through RecordOf, so an ID without one still fills its page, with empty texts.
 * Buttons that open an application get GameInfoActions for its ID. Controls that the current page
 * lacks are skipped.
 */
#include "front/CatalogScreens.h"

#include "forms/ButtonControls.h"
#include "forms/FormManager.h"
#include "front/ApplicationList.h"
#include "front/ArcadeState.h"
#include "front/CatalogActions.h"
#include "front/CatalogRecords.h"
#include "front/FilterList.h"

namespace {

// The front page holds OtherGame1 to OtherGame5 and TopGame1 to TopGame10.
constexpr int kOtherApplications = 5;
constexpr int kTopApplications = 10;
constexpr const char* kNameMissing = "<NAME MISSING>";
constexpr const char* kListTitle = "List Heading";

// An application's picture is named by its ID followed by L: ID 42 gives "42L".
CString FrameNameOf(int id)
{
    CString name;
    name.SetInt(id);
    name.Append("L");
    return name;
}

// ("TopGame", 3, "Button") gives "TopGame3Button".
CString Numbered(const char* prefix, int n, const char* suffix)
{
    CString name(prefix);
    CString number;
    number.SetInt(n);
    name.Append(number);
    name.Append(suffix);
    return name;
}

// An image button showing the application's large picture that opens its game information page.
void ShowApplicationButton(const CString& control, int id)
{
    auto* button = FindCurrentControl<CFormImageButtonControl>(control);
    if (!button) return;
    button->SetImage(FrameNameOf(id));
    button->SetAction(GameInfoActions(id));
}

// An application without a record shows empty texts and pictures.
const CArcadeApplicationInformation& RecordOf(int id)
{
    static const CArcadeApplicationInformation blank;
    const CArcadeApplicationInformation* record = GetArcadeState().FindApplicationInformation(id);
    return record ? *record : blank;
}

}  // namespace

// An empty name is replaced by the missing-name marker: (3, "Chess") gives "3. &Chess&".
CString TopListButtonText(int n, const CString& name)
{
    CString text;
    text.SetInt(n);
    text.Append(". &");
    text.Append(name.IsEmpty() ? CString(kNameMissing) : name);
    text.Append("&");
    return text;
}

// The caller's value is passed by copy, so only the returned value is scaled.
int LayoutPixels(float scale, int value)
{
    CFormControl::ScaleByFactor(scale, value);
    return value;
}

// "a\nb\nc" has breaks at 1 and 3, giving "a\nb..."; with fewer than two breaks the text comes
// back whole.
CString FirstTwoLines(const CString& wrapped)
{
    const std::string text = wrapped.GetText();
    const std::size_t first = text.find('\n');
    const std::size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
    if (second == std::string::npos) return wrapped;
    return CString((text.substr(0, second) + "...").c_str());
}

void FillFrontPage()
{
    ArcadeState& state = GetArcadeState();
    const int featured = state.GetFeaturedApplicationID();
    ShowApplicationButton("FeaturedApplicationImageButton", featured);
    if (auto* more = FindCurrentControl<CFormButtonControl>("FeaturedApplicationMoreInfoButton"))
        more->SetAction(GameInfoActions(featured));
    // OtherGame1 shows slot 0.
    for (int n = 1; n <= kOtherApplications; ++n)
        ShowApplicationButton(Numbered("OtherGame", n, "ImageButton"), state.GetOtherApplicationID(n - 1));
    for (int n = 1; n <= kTopApplications; ++n) {
        const int id = state.GetTopApplicationID(n - 1);
        auto* button = FindCurrentControl<CFormButtonControl>(Numbered("TopGame", n, "Button"));
        if (!button) continue;
        button->SetAction(GameInfoActions(id));
        button->SetButtonText(TopListButtonText(n, RecordOf(id).m_GameDisplayName));
    }
}

void ArcadeState::ShowGameInformation(int id)
{
    FormManager* manager = FormManager::GetCurrent();
    if (!manager) return;
    const CArcadeApplicationInformation& record = RecordOf(id);
    manager->SetControlImage("Application Image", record.m_BitmapName);
    manager->SetControlImage("Developer Image", record.m_DeveloperLogoBitmapName);
    manager->SetControlImage("ESRB Image", record.m_ESRBBitmapName);
    manager->SetControlText("Developer Information", record.m_DeveloperInformation);
    manager->SetControlText("Requirements", record.m_MachineRequirements);
    manager->SetControlText("Application Title", record.m_GameDisplayName);
    manager->SetControlText("Application Title2", record.m_GameDisplayName);
    manager->SetControlText("Application Description", record.m_DescriptionLong);
    manager->SetControlText("Download Size", record.m_DownloadSize);
    manager->SetControlText("Price", record.m_Price);
    // The texts and pictures are set first, so without manager data only the download and web page
    // buttons go without actions.
    const CArcadeManagerData* urls = GetManagerData();
    if (!urls) return;
    if (auto* download = manager->FindControlOfClass<CFormButtonControl>("GameInfoDownloadButton"))
        download->SetAction(PortalBrowserAction(urls->m_URLRedirectDownloadApplicationAddition, id));
    if (auto* site = manager->FindControlOfClass<CFormButtonControl>("GameInfoWebPageButton"))
        site->SetAction(PortalBrowserAction(urls->m_URLRedirectApplicationWebSiteAddition, id));
}

void ArcadeState::SelectFilter(int index)
{
    // The filter list's SetSelectedIndex only stores and shows the index, so its listener, which
    // calls here, is not run again.
    if (auto* filters = FindCurrentControl<CFormReferralFilterListControl>("Filter List"))
        filters->SetSelectedIndex(index);
    if (auto* list = FindCurrentControl<CFormReferralApplicationListControl>("Application List")) {
        list->SetFilterIndex(index);
        list->UpdateWindow();
    }
    // The list's title names the chosen filter.
    const CArcadeApplicationSubset* subset = GetMainSubset(index);
    FormManager* manager = FormManager::GetCurrent();
    // The title stays as it was when the index names no subset or no form is current.
    if (subset && manager) manager->SetControlText(kListTitle, subset->m_SubsetDisplayName);
}
