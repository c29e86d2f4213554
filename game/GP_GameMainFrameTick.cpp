// The main frame's per-frame work: the frame tick, the interface step with the requests of the form handlers,
// the start of a level, and the input and activation slots.
#include <algorithm>

#include "GP_AppBase.h"
#include "GP_Display.h"
#include "GP_Effects.h"
#include "GP_Form.h"
#include "GP_GameMainFrame.h"
#include "GP_GameState.h"
#include "GP_Globals.h"
#include "GP_IDList.h"
#include "GP_Label.h"
#include "GP_Main.h"
#include "GP_MenuLibrary.h"
#include "GP_Music.h"
#include "GP_PlayField.h"
#include "GP_Players.h"
#include "GP_Scene.h"
#include "GP_SoundPlayer.h"
#include "GP_Surface.h"
#include "GP_Timer.h"
#include "platform/internet_requests.h"

namespace {

constexpr std::uint32_t kEndScreenDoneAction = 0x10000 + 51;
constexpr std::uint32_t kPlayerForm = 0xA0003;
constexpr std::uint32_t kNoStage = 0xFFFFFFFF;
constexpr std::uint32_t kGetReadyText = 0x50002;
constexpr std::uint32_t kPausedText = 0x50004;
constexpr std::uint32_t kFirstMissionMusic = 0x190001;
// The pixel-format code passed to TA_DrawNextFrame, chosen by GP_Is565.
constexpr std::int16_t kBuffer565 = 2;
constexpr std::int16_t kBufferOther = 1;

// Copies the whole picture with its top-left at (x, y); a null picture or destination does
// nothing.
void CopyWhole(CGP_Surface* picture, CGP_Surface* destination, int x, int y)
{
    if (picture && destination) picture->BltFast(destination, x, y, 0, 0, picture->width, picture->height);
}

}  // namespace

// Clamps each edge to the 640 by 480 screen: {-5, 10, 700, 500} gives {0, 10, 640, 480}. An
// inverted rectangle stays inverted, and MenuSessionStep skips it.
TA_UpdateRect GP_ClipUpdateRect(const TA_UpdateRect& rect)
{
    return TA_UpdateRect{std::clamp(rect.left, 0, 640), std::clamp(rect.top, 0, 480), std::clamp(rect.right, 0, 640),
                         std::clamp(rect.bottom, 0, 480)};
}

// State 0 runs the interface and 1 runs play; forms put in the graveyard during a step are dropped
// only after that step returns. When the interface step starts a level, StartLevel has already
// presented its own frame, so this one draws nothing more.
void CGP_GameMainFrame::FrameTick(bool active, float elapsed)
{
    if (app->quitting || !active) return;
    GP_State.TotalTime += elapsed;
    if (mouseCursor) mouseCursor->Update(elapsed);
    if (state == 0) {
        InterfaceStep(elapsed);
        formGraveyard.clear();
        if (state == 1) return;  // a level starts: its first play step is the next frame
    } else if (state == 1) {
        PlayStep(elapsed);
        formGraveyard.clear();
    }
    if (!display) return;
    if (GP_State.HiddenMode || showFrameRate) display->DrawFps(display->backSurface.get(), 10, 10);
    if (!GP_State.ResultsShown) display->Present(1);
}

// Resting is never allowed while the frame rate shows, in hidden mode or with internet requests
// open; otherwise only in the interface, while paused or on the results.
bool CGP_GameMainFrame::MayRest() const
{
    if (GP_State.HiddenMode || showFrameRate || platform::InternetRequestsOpen()) return false;
    return state == 0 || GP_State.Paused || GP_State.ResultsShown;
}

// The same as MayRest's last test without the pause.
bool CGP_GameMainFrame::StepTakesRestedTime() const { return state == 0 || GP_State.ResultsShown; }

// The order matters: a menu session takes the whole step, an ended startup timer takes it too, and
// a form whose Update returns false ends it. The background and a below-form overlay are drawn
// before campaign requests and the level start, and the cursor is drawn last so it lies on top.
void CGP_GameMainFrame::InterfaceStep(float elapsed)
{
    CGP_Surface* back = display ? display->backSurface.get() : nullptr;
    if (GP_State.MenuSessionActive) return MenuSessionStep();
    if (GP_State.StartupTimerOn) {
        GP_State.StartupTime -= elapsed;
        if (GP_State.StartupTime < 0) return EndStartupScreen();
    }
    if (currentForm && !currentForm->Update(elapsed)) return;
    if (app->quitting) return;
    CopyWhole(backgroundSurface, back, 0, 0);
    if (GP_State.OverlayBelowForm) CopyWhole(ShownOverlay(), back, overlayX, overlayY);
    if (GP_State.RequestEnterCampaign && ServeEnterCampaign()) return;
    if (GP_State.RequestLeaveCampaign) ServeLeaveCampaign();
    if (players && players->CommitNames()) GP_SavePlayersFile(*players, GP_WorkingFolder);
    if (soundPlayer) soundPlayer->Update();
    if (GP_State.MusicVolumeLive && music) music->SetVolume(MusicVolume);
    if (state == 1) return StartLevel(elapsed);
    DrawForm(app->active != 0);
    if (!GP_State.OverlayBelowForm) CopyWhole(ShownOverlay(), back, overlayX, overlayY);
    if (mouseCursor) mouseCursor->Draw();
}

// A failed lock skips the library's drawing but still copies its rectangles. The library draws only what changed
// (the first frame of a session whole), as it asks its hosts to; the session surface and the back buffer keep the
// rest. The screen is the same as with whole frames, since the library lists every cell whose picture changed (a
// frame in which nothing can change it lists none), and the library has nothing to warn about at its shut-down.
void CGP_GameMainFrame::MenuSessionStep()
{
    CGP_Surface* session = GP_State.MenuSessionSurface;
    if (session && session->Lock() == GP_SurfaceOk) {
        TA_DrawNextFrame(session->pixels, session->pitch, GP_Is565 ? kBuffer565 : kBufferOther, TA_DRAW_TYPE_MINIMAL);
        session->Unlock();
    }
    // The rectangles are copied even when the lock failed; each is clipped first and empty ones
    // are skipped.
    const int count = TA_GetRectCount();
    for (int i = 0; i < count; ++i) {
        TA_UpdateRect rect{};
        TA_GetRect(rect, i);
        const TA_UpdateRect clipped = GP_ClipUpdateRect(rect);
        if (!session || !display || clipped.right <= clipped.left || clipped.bottom <= clipped.top) continue;
        session->BltFast(display->backSurface.get(), clipped.left, clipped.top, clipped.left, clipped.top,
                         clipped.right, clipped.bottom);
    }
    // Once the menu completes, both session flags are cleared, so the next InterfaceStep takes the
    // normal form path.
    if (!TA_IsMenuComplete()) return;
    GP_State.CatalogSession = false;
    GP_State.MenuSessionActive = false;
    // The game's cursor goes on from where the arcade's was.
    if (mouseCursor) mouseCursor->TakeSystemCursorPlace(handle);
}

// The end-screen action does the switch; without an action table the main menu is shown here the same way.
void CGP_GameMainFrame::EndStartupScreen()
{
    // The timer goes off first, so the end of the startup screen runs only once.
    GP_State.StartupTimerOn = false;
    if (GP_ActionHandler done = actions ? actions->GetHandler(kEndScreenDoneAction) : nullptr) {
        done(*actions, currentForm);
        return;
    }
    GP_FadeOut();
    currentForm = nullptr;
    ShowForm(GP_MainMenuForm, false, false);
    // The pointer, the cursor and the system cursor are all put at 320, 240, the middle of the 640
    // by 480 screen.
    pointerX = 320;
    pointerY = 240;
    if (!mouseCursor) return;
    mouseCursor->visible = 1;
    mouseCursor->x = 320;
    mouseCursor->y = 240;
    mouseCursor->PutSystemCursorHere(handle);
}

// Returns true only when a suspended level was resumed, which ends InterfaceStep's step; otherwise
// the main menu is shown and the step goes on.
bool CGP_GameMainFrame::ServeEnterCampaign()
{
    if (currentForm) currentForm->Draw();
    GP_FadeOut();
    EnterCampaign();
    currentForm = nullptr;
    GP_State.RequestEnterCampaign = false;
    if (!GP_State.LevelSuspended) {
        ShowForm(GP_MainMenuForm, true, true);
        return false;
    }
    ResumeLevel();
    GP_State.LevelSuspended = false;
    GP_FadeIn();
    return true;
}

void CGP_GameMainFrame::ServeLeaveCampaign()
{
    if (currentForm) currentForm->Draw();
    GP_FadeOut();
    // The forms are reset and the images reloaded after LeaveCampaign, as that method's callers
    // must do.
    LeaveCampaign();
    ResetForms();
    ReloadImages();
    currentForm = nullptr;
    ShowForm(kPlayerForm, true, true);
    GP_State.RequestLeaveCampaign = false;
}

void CGP_GameMainFrame::StartLevel(float elapsed)
{
    GP_State.ShipReady = false;
    // Without a stage list the level cannot start, and the frame returns to the interface.
    if (!stageList) {
        state = 0;
        return;
    }
    stageList->Rewind();
    // A suspended level keeps state 1 and its scene; only the flag is cleared, and play goes on
    // next frame.
    if (GP_State.LevelSuspended) {
        GP_State.LevelSuspended = false;
        return;
    }
    if (currentForm) currentForm->Draw();
    ReleaseFormSurfaces();
    currentForm = nullptr;
    GP_FadeOut();
    if (display) display->backSurface->Clear(0);
    BuildLevelHud();
    // The get-ready message is drawn once onto the back buffer and hidden at once, so it shows
    // only in the frame presented below.
    if (levelDisplay->messageLabel) {
        ShowCentreMessage(kGetReadyText);
        levelDisplay->messageLabel->Draw();
        HideMessage();
    }
    if (display) display->Present(1);
    GP_State.StageNumber = 1;
    std::fill(std::begin(GP_State.WeaponCounts), std::end(GP_State.WeaponCounts), 0);
    GP_State.GameOver = false;
    GP_State.MissionComplete = false;
    levelDisplay->SetWeaponIndicator(-1);
    if (mouseCursor) mouseCursor->Update(elapsed);
    // kNoStage means the list has no stage, and then none is started.
    if (const std::uint32_t stage = stageList->Next(); stage != kNoStage) StartStage(stage);
    // The music ID counts up from kFirstMissionMusic by mission: MissionIndex 2 plays
    // kFirstMissionMusic + 2.
    if (GlobalDirectMusicEnabled && GlobalMusicEnabled) PlayMusic(kFirstMissionMusic + GP_State.MissionIndex);
    if (scene && scene->playField) scene->playField->Draw();
    GP_FadeIn();
    TypedKeys[GP_PauseKey] = 0;
}

void CGP_GameMainFrame::OnKeyUp(CGP_Window*, std::uint32_t key, std::uint32_t)
{
    // Only the first game key with this code is released.
    for (int i = 0; i < GP_GameKeys::Count; ++i) {
        if (GameKeys.codes[i] != key) continue;
        GameKeys.pressed[i] = 0;
        return;
    }
}

void CGP_GameMainFrame::OnMouseMove(CGP_Window*, std::uint32_t, int x, int y)
{
    pointerX = x;
    pointerY = y;
}

void CGP_GameMainFrame::OnMouseDown(CGP_Window*, WPARAM buttons, int x, int y)
{
    const bool levelEnding = GP_State.MissionComplete || GP_State.GameOver || GP_State.ResultsShown;
    // While a level is ending or the final form shows, any click acts as the Escape key and is not
    // recorded.
    if ((state == 1 && levelEnding) || GP_State.FinalFormShown) return OnKeyDown(this, GP_KeyEscape, 0, 0);
    pointerX = x;
    pointerY = y;
    SetPointerButtons(static_cast<std::uint32_t>(buttons));
    for (int button = 0; button < 2; ++button) {
        // Bits 0 and 1 of buttons are the two buttons; a set bit records where that button went
        // down.
        if (buttons & (1u << button)) pressedAt[button] = GP_CursorPoint{x, y};
    }
}

void CGP_GameMainFrame::OnMouseUp(CGP_Window*, WPARAM buttons, int x, int y)
{
    pointerX = x;
    pointerY = y;
    SetPointerButtons(static_cast<std::uint32_t>(buttons));
    for (int button = 0; button < 2; ++button) {
        // A button whose bit is clear gets its release point updated, whether or not it had been
        // down.
        if (!(buttons & (1u << button))) releasedAt[button] = GP_CursorPoint{x, y};
    }
}

void CGP_GameMainFrame::OnActivate(CGP_Window*)
{
    app->active = 1;
    if (music) music->Play(static_cast<DWORD>(-1));
    if (frameTimer) frameTimer->Resume();
}

void CGP_GameMainFrame::OnDeactivate(CGP_Window*)
{
    if (frameTimer) frameTimer->Pause();
    app->active = 0;
    if (music) music->Stop();
    // Losing activation always pauses, even outside a level.
    GP_State.Paused = true;
    // The message is the level's: its text lives in the campaign's data, which a level suspended for help or
    // options has given back, so it is shown only over a level in play.
    if (state == 1 && !GP_State.GameOver && !GP_State.InGameMenu) ShowCentreMessage(kPausedText);
}

std::int32_t CGP_GameMainFrame::GetLives() const { return GP_State.Lives; }
bool CGP_GameMainFrame::IsLevelSuspended() const { return GP_State.LevelSuspended; }

void GP_RestoreOverlayPicture(CGP_Surface* surface, void* mainFrame)
{
    auto* frame = static_cast<CGP_GameMainFrame*>(mainFrame);
    if (!frame || !frame->display || !surface) return;
    CGP_Display& display = *frame->display;
    // With the display mode lost, an inactive window only marks the surfaces lost; an active one
    // is deactivated and paused instead of drawn.
    if (!display.IsModeValid()) {
        if (!frame->app->active) {
            display.surfacesLost = 1;
            return;
        }
        frame->OnDeactivate(frame);
        GP_State.Paused = true;
        return;
    }
    if (!frame->backgroundSurface || !frame->OverlayPicture) return;
    CGP_Surface* back = display.backSurface.get();
    CopyWhole(frame->backgroundSurface, back, 0, 0);
    const int x = frame->overlayX, y = frame->overlayY, width = surface->width, height = surface->height;
    // The overlay's rectangle is darkened by blending black under the back buffer's lock before
    // the overlay picture is drawn over it.
    if (back->Lock() == GP_SurfaceOk) {
        GP_BlendRect(x, y, width, height, 0, 0, 0);
        back->Unlock();
    }
    back->Blt(frame->OverlayPicture.get(), x, y, x + width, y + height, 0, 0, width, height);
}
