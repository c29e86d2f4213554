// The handlers of the player form and the mission forms: player slots and their names, the campaign list, the
// missions, and the start of play.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "GP_Actions.h"
#include "GP_Campaigns.h"
#include "GP_Exception.h"
#include "GP_Form.h"
#include "GP_FormKinds.h"
#include "GP_GameMainFrame.h"
#include "GP_GameState.h"
#include "GP_Globals.h"
#include "GP_Log.h"
#include "GP_Online.h"
#include "GP_Players.h"
#include "GP_TextInput.h"

namespace {

// Player form positions.
constexpr int kFirstRowButton = 10;
// Row labels sit at 14 to 17 and name entries at 18 + slot. Mission-count labels are at 28 + slot,
// score displays at 38 + slot, and mission displays at 48 + slot.
constexpr int kFirstRowLabel = 14;
constexpr int kFirstNameEntry = 18;
constexpr int kFirstMissionCountLabel = 28;
constexpr int kFirstScoreNumber = 38;
constexpr int kFirstMissionNumber = 48;
// Only four campaign rows are shown at a time. With more campaigns the list scrolls, with
// CampaignListTop as its first row.
constexpr int kVisibleRows = 4;
// The overlay position set when the slot form opens; RefreshCampaignView puts the campaign's
// picture in that overlay.
constexpr std::int32_t kOverlayX = 357;
constexpr std::int32_t kOverlayY = 37;
// Lives given to a fresh campaign record, and to any start from a mission other than the reached
// one.
constexpr std::int32_t kStartLives = 3;
// A selected profile whose name equals this, compared up to NameSize bytes, starts in HiddenMode
// with every mission of the campaign open.
constexpr const char* kHiddenName = "Trevolin";

// The first selected slot; with none selected, slot 0, so that no table is read or written past its ten slots.
int SelectedSlot()
{
    for (int slot = 0; slot < GP_PlayerSlots; ++slot)
        if (SlotSelected[slot]) return slot;
    return 0;
}

void SelectOnly(int slot)
{
    // Leaves exactly one slot selected. The caller must pass a slot in range.
    std::fill(std::begin(SlotSelected), std::end(SlotSelected), 0);
    SlotSelected[slot] = 1;
}

// Only campaigns that are both loaded and counted by CampaignCount are listed.
int CampaignTotal() { return static_cast<int>(std::min<std::size_t>(Campaigns.size(), CampaignCount)); }

// Returns null outside 0 to total - 1, so callers can pass an unchecked list position.
CampaignFile* CampaignAt(int index) { return index >= 0 && index < CampaignTotal() ? Campaigns[index].get() : nullptr; }

// The number after the first character of the mission-count text; 0 without digits.
int MissionCount(const CampaignFile& campaign)
{
    // Example: the text "#12" gives 12. An empty or one-character text gives 0.
    return campaign.missionCountText.size() > 1 ? std::atoi(campaign.missionCountText.c_str() + 1) : 0;
}

CGP_TextInput* EntryAt(CGP_Form* form, int position)
{
    CGP_Control* control = form ? form->GetControl(position) : nullptr;
    // Returns null unless the control at that position is a text input, so callers may probe any
    // position.
    return control && GP_KindOf(control) == GP_KindTextInput ? static_cast<CGP_TextInput*>(control) : nullptr;
}

int SelectedRow()
{
    // Returns -1 when no visible row is selected, as after SelectRow(-1).
    for (int row = 0; row < kVisibleRows; ++row)
        if (GP_State.CampaignRowSelected[row]) return row;
    return -1;
}

void SelectRow(int row)
{
    std::fill(std::begin(GP_State.CampaignRowSelected), std::end(GP_State.CampaignRowSelected), 0);
    // An out-of-range row such as -1 leaves no row selected.
    if (row >= 0 && row < kVisibleRows) GP_State.CampaignRowSelected[row] = 1;
}

// The record of the campaign in the profile, or -1.
int RecordOf(const PlayerProfile& profile, const CampaignFile& campaign)
{
    // A record matches when its campaignName equals the campaign's title. The first match wins.
    for (std::size_t i = 0; i < profile.records.size(); ++i)
        if (profile.records[i].campaignName == campaign.title) return static_cast<int>(i);
    return -1;
}

std::uint32_t HintOf(CGP_Control* control) { return control->Block<GP_ControlBlock>()->hintTextID; }

void SetHint(std::uint32_t id)
{
    // The changed flag is raised along with the new ID.
    GP_Interface().HintTextId = id;
    GP_Interface().HintChanged = 1;
}

}  // namespace

void CGP_Actions::CommitTextEntries(CGP_Form* form) const
{
    if (!form) return;
    // Every text input still being edited is committed before the caller reads names or leaves the
    // form.
    for (std::size_t i = 0; i < form->ControlCount(); ++i) {
        CGP_TextInput* entry = EntryAt(form, static_cast<int>(i));
        if (entry && entry->editing) GP_CommitEntry(*entry);
    }
}

void CGP_Actions::RefreshCampaignView(CGP_Form* form) const
{
    const int k = SelectedSlot();
    // Score and mission are zeroed first, so a slot with no record for this campaign, or no player
    // table, shows 0 for both.
    GP_State.SlotScore[k] = 0;
    GP_State.SlotLevelReached[k] = 0;
    const CampaignFile* campaign = GP_State.CurrentCampaign;
    if (!campaign) return;
    if (mainFrame && mainFrame->players) {
        const PlayerProfile& profile = mainFrame->players->profiles[k];
        if (const int record = RecordOf(profile, *campaign); record >= 0) {
            GP_State.SlotScore[k] = profile.records[record].score;
            GP_State.SlotLevelReached[k] = profile.records[record].mission;
        }
    }
    if (form) {
        // A slot without a player has no score and no mission to show.
        const bool named = mainFrame && mainFrame->players && !mainFrame->players->profiles[k].newFlag;
        // Each slot has its own controls: slot 2 uses label 30 and displays 40 and 50.
        GP_SetLabelText(form->GetControl(kFirstMissionCountLabel + k), named ? campaign->missionCountText : "");
        for (const int number : {kFirstScoreNumber + k, kFirstMissionNumber + k}) {
            CGP_Control* element = form->GetControl(number);
            if (element && GP_KindOf(element) == GP_KindNumericDisplay) element->visible = named;
        }
        const std::size_t elements = form->ControlCount();
        // The last two controls of the form hold the campaign's description and title. A form with
        // fewer than two controls skips them.
        if (elements >= 2) {
            GP_SetLabelText(form->GetControl(elements - 1), campaign->description ? campaign->description.get() : "");
            GP_SetLabelText(form->GetControl(elements - 2), campaign->title);
        }
    }
    if (!mainFrame) return;
    mainFrame->ClearOverlay();
    // The campaign's picture becomes the overlay while the campaign keeps its own pointer to it.
    mainFrame->borrowedOverlay = campaign->picture.get();
}

void CGP_Actions::ShowCampaignRows(CGP_Form* form) const
{
    const int rows = std::min(CampaignTotal(), kVisibleRows);
    // Labels are filled for the rows from the list top down. With fewer than four campaigns only
    // that many labels are written.
    for (int row = 0; row < rows; ++row)
        if (const CampaignFile* campaign = CampaignAt(GP_State.CampaignListTop + row))
            GP_SetLabelText(form ? form->GetControl(kFirstRowLabel + row) : nullptr, campaign->title);
}

void CGP_Actions::RefreshSlotView(CGP_Form* form) const
{
    const int k = SelectedSlot();
    const int count = CampaignTotal();
    int c = 0;
    if (mainFrame && mainFrame->players) {
        const PlayerProfile& profile = mainFrame->players->profiles[k];
        // A new profile starts at the first campaign with the list at its top. Otherwise the
        // current record's campaign is found by title, falling back to the first campaign when it
        // is not listed.
        if (profile.newFlag) {
            GP_State.SlotScore[k] = 0;
            GP_State.CampaignListTop = 0;
        } else if (!profile.records.empty() && profile.currentRecord >= 0 &&
                   static_cast<std::size_t>(profile.currentRecord) < profile.records.size() && count > 0) {
            const std::string& name = profile.records[profile.currentRecord].campaignName;
            while (c < count && CampaignAt(c)->title != name) ++c;
            if (c == count) {
                c = 0;
                GP_State.CampaignListTop = 0;
            }
        }
    }
    SelectRow(-1);
    GP_State.CurrentCampaign = CampaignAt(c);
    // The list top moves just enough to show c. With c = 6 and top 0, top becomes 3 and row 3 is
    // selected; with c = 1 and top 3, top becomes 1 and row 0 is selected.
    if (c > GP_State.CampaignListTop + 3) GP_State.CampaignListTop = c - 3;
    if (c < GP_State.CampaignListTop) GP_State.CampaignListTop = c;
    ShowCampaignRows(form);
    SelectRow(c - GP_State.CampaignListTop);
    const int rows = std::min(count, kVisibleRows);
    if (GP_State.CampaignListTop == 0) GP_State.CampaignScrollUp = 0, GP_State.CampaignScrollDown = 1;
    if (GP_State.CampaignListTop == count - 4) GP_State.CampaignScrollUp = 1, GP_State.CampaignScrollDown = 0;
    if (rows < 4) GP_State.CampaignScrollUp = 0, GP_State.CampaignScrollDown = 0;
    RefreshCampaignView(form);
}

bool CGP_Actions::OnSlotFormOpen(CGP_Control* control)
{
    CGP_Form* form = GP_FormOf(control);
    if (mainFrame) {
        mainFrame->ClearOverlay();
        mainFrame->overlayX = kOverlayX;
        mainFrame->overlayY = kOverlayY;
        std::fill(std::begin(mainFrame->TypedKeys), std::end(mainFrame->TypedKeys), 0);
    }
    GP_State.OverlayBelowForm = false;
    const int k = SelectedSlot();
    // Both SlotInUse entries say whether the selected slot has a named player.
    const bool inUse = mainFrame && mainFrame->players && !mainFrame->players->profiles[k].newFlag;
    GP_State.SlotInUse[0] = GP_State.SlotInUse[1] = inUse ? 1 : 0;
    // Each slot is selected and refreshed in turn so every slot's labels and displays get filled.
    // The slot selected before opening is then selected again and refreshed last, which leaves its
    // campaign current.
    for (int slot = 0; slot < GP_PlayerSlots; ++slot) {
        SelectOnly(slot);
        RefreshSlotView(form);
    }
    GP_State.PlayerSlot = static_cast<std::uint32_t>(k);
    SelectOnly(k);
    RefreshSlotView(form);
    const int count = CampaignTotal();
    // Scrolling needs at least five campaigns. With 7 campaigns and top 3, down is off and up is
    // on.
    GP_State.CampaignScrollDown = count >= 5 && GP_State.CampaignListTop < count - 4;
    GP_State.CampaignScrollUp = count >= 5 && GP_State.CampaignListTop > 0;
    CGP_TextInput* first = EntryAt(form, kFirstNameEntry);
    // On the first run, the first name entry starts editing with its buffer preloaded from target,
    // copying at most MaxLength bytes.
    if (FirstRun && first) {
        GP_StartEditing(*first, true);
        if (first->target)
            std::memcpy(first->editBuffer, first->target, strnlen(first->target, CGP_TextInput::MaxLength));
    }
    return true;
}

bool CGP_Actions::OnSlotClick(CGP_Control* control)
{
    CGP_Form* form = GP_FormOf(control);
    // The slot is the clicked control's position on the form, so only controls at 0 to
    // GP_PlayerSlots - 1 act.
    const int slot = GP_PositionOf(form, control);
    if (slot < 0 || slot >= GP_PlayerSlots) return true;
    // Every label is unlit and marked changed, and then only the clicked one is lit.
    for (std::size_t i = 0; i < form->ControlCount(); ++i) {
        CGP_Control* element = form->GetControl(i);
        if (GP_KindOf(element) != GP_KindLabel) continue;
        *GP_ActiveByte(element) = 0;
        *GP_ChangedByte(element) = 1;
    }
    if (std::uint8_t* active = GP_ActiveByte(control)) *active = 1;
    if (std::uint8_t* changed = GP_ChangedByte(control)) *changed = 1;
    PlaySound(*control->GetHoverSound());
    GP_State.PlayerSlot = static_cast<std::uint32_t>(slot);
    const bool inUse = mainFrame && mainFrame->players && !mainFrame->players->profiles[slot].newFlag;
    GP_State.SlotInUse[0] = GP_State.SlotInUse[1] = inUse ? 1 : 0;
    SelectOnly(slot);
    // Edits in other slots' name entries are committed. The clicked slot's own entry, at 18 +
    // slot, keeps editing.
    for (std::size_t i = 0; i < form->ControlCount(); ++i) {
        CGP_TextInput* entry = EntryAt(form, static_cast<int>(i));
        if (entry && entry->editing && static_cast<int>(i) != kFirstNameEntry + slot) GP_CommitEntry(*entry);
    }
    RefreshSlotView(form);
    return true;
}

bool CGP_Actions::OnEntryClick(CGP_Control* control)
{
    if (GP_KindOf(control) != GP_KindTextInput) return true;
    auto* entry = static_cast<CGP_TextInput*>(control);
    if (!entry->editing) GP_StartEditing(*entry, false);
    return true;
}

bool CGP_Actions::OnNameEntryClick(CGP_Control* control)
{
    if (GP_KindOf(control) != GP_KindTextInput) return true;
    // Name entries start at 18, so the entry at 21 belongs to slot 3. Only a slot with a new
    // profile can be named, and the entry's hint is shown.
    const int slot = GP_PositionOf(GP_FormOf(control), control) - kFirstNameEntry;
    if (slot < 0 || slot >= GP_PlayerSlots || !mainFrame || !mainFrame->players) return true;
    if (!mainFrame->players->profiles[slot].newFlag) return true;
    auto* entry = static_cast<CGP_TextInput*>(control);
    if (!entry->editing) GP_StartEditing(*entry, true);
    SetHint(HintOf(control));
    return true;
}

bool CGP_Actions::OnResetSlot(CGP_Control* control)
{
    if (GP_KindOf(control) == GP_KindLabel) {
        *GP_ChangedByte(control) = 1;
        PlaySound(*control->GetClickSound());
    }
    CGP_Form* form = GP_FormOf(control);
    // PlayerSlot is clamped to the last slot, so no table is indexed past its end.
    const int k = static_cast<int>(std::min<std::uint32_t>(GP_State.PlayerSlot, GP_PlayerSlots - 1));
    GP_State.SlotInUse[0] = GP_State.SlotInUse[1] = 0;
    if (mainFrame && mainFrame->players) {
        // The profile is reset and the players are saved at once. Its name entry is then marked
        // changed and opened for a new name.
        mainFrame->players->ResetSlot(k);
        mainFrame->SavePlayers();
    }
    if (CGP_TextInput* entry = EntryAt(form, kFirstNameEntry + k)) {
        entry->changed = 1;
        GP_StartEditing(*entry, true);
    }
    RefreshSlotView(form);
    return true;
}

bool CGP_Actions::OnCampaignRowClick(CGP_Control* control)
{
    CGP_Form* form = GP_FormOf(control);
    // Row buttons start at 10, and row r shows campaign CampaignListTop + r. Rows past the number
    // of campaigns are ignored.
    const int row = GP_PositionOf(form, control) - kFirstRowButton;
    if (row < 0 || row >= kVisibleRows || row >= CampaignTotal()) return true;
    CampaignFile* campaign = CampaignAt(GP_State.CampaignListTop + row);
    if (!campaign) return true;
    SelectRow(row);
    GP_State.CurrentCampaign = campaign;
    RefreshCampaignView(form);
    return true;
}

bool CGP_Actions::OnCampaignScrollDown(CGP_Control* control)
{
    if (!control->IsEnabled()) return true;
    CGP_Form* form = GP_FormOf(control);
    const int count = CampaignTotal();
    // Trace with 6 campaigns: from top 1 the new top is 2, which equals count - 4, so down is
    // disabled. Another click gives 3, which is more than 2, so nothing moves. Up is enabled
    // before that check even when nothing moves.
    const int top = GP_State.CampaignListTop + 1;
    if (top > 0) GP_State.CampaignScrollUp = 1;
    if (top > count - 4) return true;
    if (top == count - 4) GP_State.CampaignScrollDown = 0;
    GP_State.CampaignListTop = top;
    // The selection moves up a row to stay with its campaign. If it was on row 0, that campaign
    // scrolls out and the new top campaign becomes current, still on row 0.
    const int row = SelectedRow();
    if (row > 0) {
        SelectRow(row - 1);
    } else if (row == 0) {
        GP_State.CurrentCampaign = CampaignAt(top);
        RefreshCampaignView(form);
    }
    ShowCampaignRows(form);
    return true;
}

bool CGP_Actions::OnCampaignScrollUp(CGP_Control* control)
{
    if (!control->IsEnabled()) return true;
    CGP_Form* form = GP_FormOf(control);
    const int count = CampaignTotal();
    const int top = GP_State.CampaignListTop - 1;
    // Down is enabled before the range check. A move above the top pins the list at 0.
    if (top < count - 4) GP_State.CampaignScrollDown = 1;
    if (top < 0) {
        GP_State.CampaignListTop = 0;
        return true;
    }
    if (top == 0) GP_State.CampaignScrollUp = 0;
    GP_State.CampaignListTop = top;
    // The selection moves down a row to follow its campaign. A campaign on the last row scrolls
    // out, and the campaign now at top + 3 becomes current.
    const int row = SelectedRow();
    if (row >= 0 && row < kVisibleRows - 1) {
        SelectRow(row + 1);
    } else if (row == kVisibleRows - 1) {
        GP_State.CurrentCampaign = CampaignAt(top + kVisibleRows - 1);
        RefreshCampaignView(form);
    }
    ShowCampaignRows(form);
    return true;
}

bool CGP_Actions::OnStartPlay(CGP_Control* control)
{
    if (GP_KindOf(control) == GP_KindLabel) {
        *GP_ActiveByte(control) = 0;
        *GP_ChangedByte(control) = 1;
    }
    PlaySound(*control->GetClickSound());
    // Entries are committed before the profile name is read, so a name just typed counts for the
    // HiddenMode check.
    CommitTextEntries(GP_FormOf(control));
    const int k = SelectedSlot();
    const char* name = mainFrame && mainFrame->players ? mainFrame->players->profiles[k].name : "";
    GP_State.HiddenMode = std::strncmp(name, kHiddenName, PlayerProfile::NameSize) == 0;
    // The number of open missions is the reached mission plus one, so reached 2 opens 3. In
    // HiddenMode it becomes the campaign's mission count, so "#16" opens 16.
    GP_State.MissionsDone = GP_State.SlotLevelReached[k] + 1;
    GP_State.PlayerSlot = static_cast<std::uint32_t>(k);
    if (GP_State.HiddenMode && GP_State.CurrentCampaign)
        GP_State.MissionsDone = MissionCount(*GP_State.CurrentCampaign);
    if (mainFrame) mainFrame->ClearOverlay();
    // Play starts through RequestEnterCampaign. FirstRun is cleared and the players are saved.
    GP_State.RequestEnterCampaign = true;
    FirstRun = 0;
    if (mainFrame) mainFrame->SavePlayers();
    return true;
}

bool CGP_Actions::OnNamesDone(CGP_Control* control)
{
    ClickFirstStep(control);
    CommitTextEntries(GP_FormOf(control));
    if (mainFrame) mainFrame->ClearOverlay();
    GP_State.OverlayBelowForm = true;
    ShowForm(GP_MainMenuForm);
    return true;
}

bool CGP_Actions::OnNewGame(CGP_Control* control)
{
    if (GP_KindOf(control) == GP_KindLabel) *GP_ChangedByte(control) = 1;
    PlaySound(*control->GetClickSound());
    // A new game only raises RequestLeaveCampaign and plays the click sound; a label button is
    // also marked changed.
    GP_State.RequestLeaveCampaign = true;
    return true;
}

bool CGP_Actions::OnLevelFormOpen(CGP_Control* control)
{
    std::fill(std::begin(GP_State.LevelAvailable), std::end(GP_State.LevelAvailable), 0);
    std::fill(std::begin(GP_State.LevelHover), std::end(GP_State.LevelHover), 0);
    std::fill(std::begin(GP_State.LevelLit), std::end(GP_State.LevelLit), 0);
    // MissionsDone is clamped to 0 through MissionButtons: 3 opens buttons 0, 1 and 2, and a
    // negative value opens none.
    const int open = std::clamp(GP_State.MissionsDone, 0, MissionButtons);
    for (int i = 0; i < open; ++i) GP_State.LevelAvailable[i] = 1;
    SetHint(HintOf(control));
    return true;
}

// The mission of a button is its position; buttons past the sixteen missions are ignored.
bool CGP_Actions::OnLevelEnter(CGP_Control* control)
{
    const int i = GP_PositionOf(GP_FormOf(control), control);
    if (i < 0 || i >= MissionButtons) return true;
    // Only an available mission lights and plays the press sound. Hover and hint follow any
    // button, and LockedLevelHint is cleared so the locked-mission message is replaced.
    if (GP_State.LevelAvailable[i]) {
        GP_State.LevelLit[i] = 1;
        PlaySound(*control->GetPressSound());
    }
    GP_State.LevelHover[i] = 1;
    SetHint(HintOf(control));
    GP_State.LockedLevelHint = 0;
    return true;
}

bool CGP_Actions::OnLevelLeave(CGP_Control* control)
{
    const int i = GP_PositionOf(GP_FormOf(control), control);
    if (i < 0 || i >= MissionButtons) return true;
    GP_State.LevelLit[i] = 0;
    GP_State.LevelHover[i] = 0;
    // Leaving a button clears its light and hover and shows no hint.
    SetHint(GP_HintNone);
    GP_State.LockedLevelHint = 0;
    return true;
}

bool CGP_Actions::OnLevelClick(CGP_Control* control)
{
    const int i = GP_PositionOf(GP_FormOf(control), control);
    if (i < 0 || i >= MissionButtons) return true;
    // A mission past MissionsDone - 1 shows the locked hint and sets LockedLevelHint instead of
    // starting.
    if (i > GP_State.MissionsDone - 1) {
        SetHint(GP_HintLockedMission);
        GP_State.LockedLevelHint = 1;
        return true;
    }
    CampaignFile* campaign = GP_State.CurrentCampaign;
    if (!mainFrame || !mainFrame->players || !campaign) return true;
    GP_State.MissionIndex = static_cast<std::uint32_t>(i);
    // The mission's stage list is fetched. The click sound plays only when a list exists, but the
    // rest of the start still runs either way.
    mainFrame->stageList = mainFrame->GetIDList(static_cast<std::uint32_t>(i));
    if (mainFrame->stageList) PlaySound(*control->GetClickSound());
    // PlayerSlot is clamped to 9, the last of the ten slots.
    PlayerProfile& profile = mainFrame->players->profiles[std::min<std::uint32_t>(GP_State.PlayerSlot, 9)];
    int record = RecordOf(profile, *campaign);
    // An existing record is reused and made current. Otherwise a fresh record for the campaign's
    // title, with kStartLives, is appended.
    if (record >= 0) {
        profile.currentRecord = record;
    } else {
        profile.records.push_back(CampaignRecord{campaign->title, 0, 0, kStartLives});
        record = static_cast<int>(profile.records.size()) - 1;
    }
    const CampaignRecord reached = profile.records[record];
    GP_State.Paused = false;
    GP_State.InGameMenu = false;
    GP_State.ResultsShown = false;
    GP_State.CampaignFinished = false;
    GP_State.FinalFormShown = false;
    mainFrame->state = 1;
    // Starting at the reached mission resumes that record's score and lives; any other mission
    // starts at score 0 with 3 lives. With reached 4, button 4 resumes while button 2 starts
    // fresh.
    const bool fromReached = reached.mission == i;
    GP_State.Score = fromReached ? reached.score : 0;
    GP_State.Lives = fromReached ? reached.lives : kStartLives;
    // The log line gets one of two tags depending on whether play resumes, then the 1-based
    // mission, lives, score and date-time text. unique_ptr<char[]> frees FormatNew's buffer.
    std::unique_ptr<char[]> line(FormatNew(fromReached ? "BNM %d %d %d %s\n" : "BOM %d %d %d %s\n", i + 1,
                                           GP_State.Lives, GP_State.Score, GP_DateTimeText(true).c_str()));
    GP_LogWrite(line.get());
    // The mission reached before this start is kept in BestMissionBefore.
    GP_State.BestMissionBefore = reached.mission;
    return true;
}

bool CGP_Actions::OnContinue(CGP_Control* control)
{
    const CampaignFile* campaign = GP_State.CurrentCampaign;
    CGP_Form* form = GP_FormOf(control);
    if (!campaign || !form) return true;
    int reached = 0;
    if (mainFrame && mainFrame->players) {
        const PlayerProfile& profile = mainFrame->players->profiles[std::min<std::uint32_t>(GP_State.PlayerSlot, 9)];
        if (const int record = RecordOf(profile, *campaign); record >= 0) reached = profile.records[record].mission;
    }
    // The reached mission's button is clicked. When the reached mission equals the campaign's
    // mission count, play starts again at button 0: with a count of 16 and reached 16, button 0 is
    // used. A missing button falls back to control 0.
    const int position = reached != MissionCount(*campaign) ? reached : 0;
    CGP_Control* button = form->GetControl(position);
    if (!button) button = form->GetControl(0);
    return button ? OnLevelClick(button) : true;
}
