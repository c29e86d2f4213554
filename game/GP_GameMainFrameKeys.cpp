// The main frame's key-down slot and the end of a level: typed keys for the forms and game keys for the ship,
// pause, the in-game menu, help and options over a suspended level, the tray, quitting, and the way out of a
// finished level with the player's progress, the top list and the posted result.
#include <cstdlib>
#include <string>

#include "GP_Actions.h"
#include "GP_Campaigns.h"
#include "GP_Display.h"
#include "GP_Effects.h"
#include "GP_Form.h"
#include "GP_GameMainFrame.h"
#include "GP_GameObject.h"
#include "GP_GameState.h"
#include "GP_Globals.h"
#include "GP_GraphServer.h"
#include "GP_IDList.h"
#include "GP_Label.h"
#include "GP_Log.h"
#include "GP_Online.h"
#include "GP_PlayField.h"
#include "GP_Players.h"
#include "GP_Scene.h"
#include "GP_ServerSet.h"
#include "GP_SoundPlayer.h"
#include "GP_Surface.h"
#include "GP_TopList.h"
#include "platform/win32_window.h"

namespace {

// Routes every key-down of the main frame and carries a finished level out to the next form.
// OnKeyDown records the key for the forms, turns language-specific yes and no keys into Enter and
// Escape on question forms, and marks game keys in play. It then acts on pause, Escape, F1, F8,
// F11 and F12. When a level ends, EndLevel decides whether to post the score: it either starts the
// post or leaves at once. While the post runs, PlayStep polls ServeScorePost, and LeaveEndedLevel
// finally shows the final form or the main menu.
constexpr std::uint32_t kF1 = 0x70;
constexpr std::uint32_t kF8 = 0x77;
constexpr std::uint32_t kF11 = 0x7A;
constexpr std::uint32_t kF12 = 0x7B;
constexpr std::uint32_t kShift = 1;
constexpr std::uint32_t kQuestionForm = 0xA0001;
constexpr std::uint32_t kInGameMenuForm = 0xA0010;
constexpr std::uint32_t kHelpForm = 0xA0006;
constexpr std::uint32_t kOptionsForm = 0xA0002;
constexpr std::uint32_t kFinalForm = 0xA000F;
constexpr std::uint32_t kPausedText = 0x50004;
constexpr std::uint32_t kSendingText = 0x5003C;
constexpr std::uint32_t kSentText = 0x5003D;
constexpr std::uint32_t kThanksText = 0x5003E;

struct AnswerKeys {
    std::uint32_t yes, no;
};

// Languages not listed fall back to Y and N.
AnswerKeys AnswerKeysOf(std::uint32_t language)
{
    switch (language) {
    case GP_LanguageGerman: return {'J', 'N'};
    case GP_LanguageFrench: return {'O', 'N'};
    case GP_LanguageRussian: return {'L', 'Y'};
    default: return {'Y', 'N'};
    }
}

// The top of the centre message put the given number of its heights below the centre of the screen.
float MessageTop(CGP_Label* label, float heightsBelowCentre)
{
    // With a label 20 high placed 1.5 heights below centre: (480 - 20) / 2 + 1.5 * 20 = 260. A
    // missing label gives the screen's centre line, 240.
    const float height = label ? static_cast<float>(*label->GetHeight()) : 0.0f;
    return (480 - height) / 2 + heightsBelowCentre * height;
}

// The decimal number after the first character of the campaign's mission-count text.
std::int32_t MissionCount(const CampaignFile* campaign)
{
    if (!campaign || campaign->missionCountText.size() < 2) return 0;
    // atoi stops at the first non-digit, so a text such as x12 gives 12. A text with no digits
    // after its first character gives 0.
    return std::atoi(campaign->missionCountText.c_str() + 1);
}

}  // namespace

// Keys of 256 and above name no typed key and are not recorded. While the results are being sent only F12 acts:
// any other key is dropped, so that none is left over for the form that follows.
void CGP_GameMainFrame::OnKeyDown(CGP_Window*, std::uint32_t key, std::uint32_t modifiers, std::uint8_t extended)
{
    if (scorePost) {
        if (key == kF12) PostQuitMessage(0);
        return;
    }
    const bool levelOver = GP_State.MissionComplete || GP_State.GameOver || GP_State.ResultsShown;
    // Once the level is over in play, any key acts as Escape, which leads to EndLevel in the
    // switch below.
    if (state == 1 && levelOver) key = GP_KeyEscape;
    // After the final form, any key fades out, frees the surfaces and returns to the main menu.
    // Nothing else is done with that key.
    if (GP_State.FinalFormShown) {
        GP_FadeOut();
        FreeServerSurfaces(false);
        currentForm = nullptr;
        if (mouseCursor) mouseCursor->ReloadImages(servers.get());
        ResetForms();
        GP_State.FinalFormShown = false;
        ShowForm(GP_MainMenuForm, false, true);
        return;
    }
    if (!extended) {
        // Unshifted keys in this range are raised by 0x20 before being recorded: 'A' (0x41) is
        // stored as 0x61.
        const bool letter = key >= 0x41 && key <= 0x7A && !(modifiers & kShift);
        const std::uint32_t typed = letter ? key + 0x20 : key;
        if (typed < 256) TypedKeys[typed] = 1;
    }
    // On the question and in-game menu forms, the language's yes and no keys become Enter and
    // Escape, both in TypedKeys and for the switch below.
    if (currentForm && (*currentForm->GetFormID() == kQuestionForm || *currentForm->GetFormID() == kInGameMenuForm)) {
        const AnswerKeys answers = AnswerKeysOf(InterfaceLanguage);
        if (key == answers.yes) {
            TypedKeys[GP_KeyEnter] = 1;
            key = GP_KeyEnter;
        } else if (key == answers.no) {
            TypedKeys[GP_KeyEscape] = 1;
            key = GP_KeyEscape;
        }
    }
    if (state == 1 && key != 0) {
        // Only the first game key with this code is marked as pressed.
        for (int i = 0; i < GP_GameKeys::Count; ++i) {
            if (GameKeys.codes[i] != key) continue;
            GameKeys.pressed[i] = 1;
            break;
        }
    }
    // While the ship is not ready, the pause key stays recorded, so every later key-down takes
    // this path and skips the switch until the ship is ready or the key is cleared.
    if (TypedKeys[GP_PauseKey]) {
        if (!GP_State.ShipReady) return;
        if (state == 1 && !GP_State.InGameMenu && !GP_State.GameOver) {
            if (!GP_State.Paused) {
                GP_State.Paused = true;
                ShowCentreMessage(kPausedText);
                if (soundPlayer) soundPlayer->StopAll();
            } else {
                GP_State.Paused = false;
                HideMessage();
                if (scene && scene->player && scene->player->stateBlock)
                    scene->player->stateBlock->targetX = static_cast<std::int32_t>(*scene->player->x);
            }
        }
        TypedKeys[GP_PauseKey] = 0;
        return;
    }
    switch (key) {
    case GP_KeyEscape:
        // Escape in an ended level goes to EndLevel. In the menus (state 0), or with the in-game
        // menu already open, it does nothing.
        if (state == 1 && (GP_State.MissionComplete || GP_State.GameOver)) return EndLevel();
        if (state == 0 || GP_State.InGameMenu) return;
        // A paused frame first loses its message and is redrawn once with zero elapsed time.
        // PlayStep skips UpdatePlay while paused, so nothing moves.
        if (GP_State.Paused) {
            HideMessage();
            PlayStep(0);
        }
        DetachPlay();
        TypedKeys[GP_KeyEscape] = 0;
        ResetForms();
        ReloadImages();
        GP_State.Paused = true;
        ShowForm(kInGameMenuForm, false, false);
        GP_State.InGameMenu = true;
        // Pointer and cursor move to the centre of the 640x480 screen for the menu.
        pointerX = 320;
        pointerY = 240;
        if (mouseCursor) {
            mouseCursor->x = 320;
            mouseCursor->y = 240;
            mouseCursor->PutSystemCursorHere(handle);
        }
        return;
    case kF1:
    case kF8:
        // F1 opens help and F8 opens options, only in play and without the in-game menu. The level
        // is left (campaign, play and surfaces) and state drops to 0.
        if (state != 1 || GP_State.InGameMenu) return;
        GP_State.LevelSuspended = true;
        TypedKeys[key] = 0;
        GP_State.Paused = true;
        if (levelDisplay->messageLabel) {
            // This puts the message's top half a height below centre: a label 20 high starts at
            // 250.
            ShowMessage(kPausedText, static_cast<float>(480 + *levelDisplay->messageLabel->GetHeight()) / 2);
            GP_State.MessageTime = GP_MessageTime;
        }
        if (soundPlayer) soundPlayer->StopAll();
        if (servers && servers->graphics) servers->graphics->FreeSurfaces(true);
        GP_FadeOut();
        LeaveCampaign();
        DetachPlay();
        ResetForms();
        ReloadImages();
        currentForm = nullptr;
        ShowForm(key == kF1 ? kHelpForm : kOptionsForm, false, true);
        state = 0;
        return;
    case kF11:
        // F11 hides the game to the tray from the menus, or in play only once the ship is ready.
        if (state == 0 || (state == 1 && GP_State.ShipReady)) HideToTray();
        return;
    case kF12: PostQuitMessage(0); return;
    default: return;
    }
}

void CGP_GameMainFrame::OnKeyTakenFromAnother()
{
    GP_Interface().HintTextId = GP_KeyTakenText;
    GP_Interface().HintChanged = 1;
}

// Without a progress record for the campaign nothing is posted and the campaign does not count as finished. The
// results go on a worker thread: the play step waits for the answer (ServeScorePost), which decides what follows.
void CGP_GameMainFrame::EndLevel()
{
    // firstFinish holds only on the campaign's last mission, after EndMission has just moved the
    // record up to the mission count. With 5 missions, index 4, a record of 5 and
    // BestMissionBefore 4, it is true.
    const std::int32_t missions = MissionCount(GP_State.CurrentCampaign);
    const CampaignRecord* progress = CurrentProgress();
    const std::int32_t reached = progress ? progress->mission : -1;
    const std::int32_t mission = static_cast<std::int32_t>(GP_State.MissionIndex);
    const bool firstFinish =
        progress && mission + 1 == missions && reached == missions && GP_State.BestMissionBefore < missions;
    // CampaignFinished is decided only on the first pass. The second pass, after the results are
    // shown, keeps it for LeaveEndedLevel.
    if (!GP_State.ResultsShown && GP_State.MissionComplete) GP_State.CampaignFinished = firstFinish;
    // A lost game is posted only at the player's frontier of an unfinished campaign.
    const bool post = (GP_State.MissionComplete && firstFinish) ||
                      (GP_State.GameOver && progress && reached == mission && reached != missions);
    if (account.eMailKnown && PutResults && !GP_State.ResultsShown && post) {
        if (levelDisplay->messageLabel) {
            ShowMessage(kSendingText, MessageTop(levelDisplay->messageLabel.get(), 1.5f));
            GP_State.MessageTime = GP_MessageTime;
            levelDisplay->messageLabel->Draw();
            if (display) display->Present(1);
        }
        // If GP_StartScorePost returns no job, control falls through and the level is left at
        // once.
        scorePost = GP_StartScorePost(account.playerEMail.value_or(""), GP_State.Score, GP_State.CurrentCampaign->title,
                                      GP_State.HiddenMode);
        if (scorePost) return;
    }
    LeaveEndedLevel();
}

void CGP_GameMainFrame::ServeScorePost()
{
    // PlayStep calls this each frame while the job exists. Any outcome other than Waiting ends the
    // job, and only Taken shows the thank-you messages.
    const GP_OnlineOutcome outcome = scorePost->Outcome();
    if (outcome == GP_OnlineOutcome::Waiting) return;
    scorePost.reset();
    if (outcome == GP_OnlineOutcome::Taken) return ShowResultsSent();
    GP_LogOnlineFailure("Results not sent to the hall of fame", outcome);
    LeaveEndedLevel();
}

void CGP_GameMainFrame::ShowResultsSent()
{
    if (scene && scene->playField) scene->playField->Draw();
    if (levelDisplay->messageLabel) {
        ShowMessage(kSentText, MessageTop(levelDisplay->messageLabel.get(), -1));
        levelDisplay->messageLabel->Draw();
        ShowMessage(kThanksText, MessageTop(levelDisplay->messageLabel.get(), 1));
        levelDisplay->messageLabel->Draw();
    }
    GP_State.MessageTime = GP_MessageTime;
    if (display && display->backSurface) display->Present(1);
    // ResultsShown makes PlayStep stop playing and count EndTimer up to its results wait. It then
    // sends Escape, which leads back through EndLevel; that pass skips the post and leaves.
    GP_State.ResultsShown = true;
    GP_State.EndTimer = 0;
}

void CGP_GameMainFrame::LeaveEndedLevel()
{
    GP_State.ResultsShown = false;
    TypedKeys[GP_KeyEscape] = 0;
    EndStage();
    ReloadImages();
    state = 0;
    // FinalFormShown makes the next key-down return from the final form to the main menu.
    ShowForm(GP_State.CampaignFinished ? kFinalForm : GP_MainMenuForm, false, true);
    GP_State.FinalFormShown = GP_State.CampaignFinished;
    GP_State.CampaignFinished = false;
    PlayMusic(GP_TitleMusic);
    GP_State.MissionComplete = 0;
}

// Finishing a mission behind the player's frontier, or without a progress record, changes nothing but the log.
void CGP_GameMainFrame::EndMission()
{
    CampaignRecord* progress = CurrentProgress();
    const std::int32_t mission = static_cast<std::int32_t>(GP_State.MissionIndex);
    // Only finishing the mission the record points at advances it: a record at 2 with mission
    // index 2 moves the record to 3.
    const bool frontier = progress && progress->mission == mission;
    if (frontier) {
        progress->score = GP_State.Score;
        progress->lives = GP_State.Lives;
        GP_State.BestMissionBefore = progress->mission;
        progress->mission = mission + 1;
        if (!GP_State.HiddenMode) ++GP_State.MissionsDone;
        // When the record reaches the number of ID lists, the run is entered into the top list.
        if (static_cast<std::size_t>(progress->mission) == idLists.size() && topList) {
            topList->Insert(GP_State.CurrentCampaign->title, players->profiles[GP_State.PlayerSlot].name,
                            GP_DateTimeText(false), GP_State.Score, GP_State.HiddenMode);
            SaveTopList();
        }
    }
    // Players are saved and the line is logged whether or not the record moved. ENM marks a
    // frontier finish and EOM any other, followed by the 1-based mission number.
    SavePlayers();
    char line[128];
    std::snprintf(line, sizeof line, "%s %u %d %d %s", frontier ? "ENM" : "EOM", GP_State.MissionIndex + 1,
                  GP_State.Lives, GP_State.Score, GP_DateTimeText(true).c_str());
    GP_LogWrite(line);
    GP_LogWrite("\n");
}
