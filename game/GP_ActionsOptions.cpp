// The handlers of the options forms: sound and music switches, the two volumes, the key labels, and the dark
// panels that forms draw behind their controls.
#include <algorithm>
#include <memory>

#include "GP_Actions.h"
#include "GP_CheckBox.h"
#include "GP_DirectMusic.h"
#include "GP_DirectSound.h"
#include "GP_Display.h"
#include "GP_Effects.h"
#include "GP_Form.h"
#include "GP_FormKinds.h"
#include "GP_GameMainFrame.h"
#include "GP_GameState.h"
#include "GP_Globals.h"
#include "GP_GraphServer.h"
#include "GP_Music.h"
#include "GP_ServerSet.h"
#include "GP_Surface.h"
#include "GP_TextServer.h"

namespace {

// Each click moves a volume by 100. Effects range from -3000 to 0, and music from -3000 to 1000.
constexpr std::int32_t kVolumeStep = 100;
constexpr std::int32_t kLowestVolume = -3000;
constexpr std::int32_t kLoudestSound = 0;
constexpr std::int32_t kLoudestMusic = 1000;
constexpr std::uint16_t kDefaultKeys[4] = {37, 39, 32, 38};  // left arrow, right arrow, space, up arrow
// The panel always starts 14 rows below the control's top, whatever the form. kBandRows is the
// height of the coloured band on banded panels.
constexpr int kPanelTop = 14;
constexpr int kBandRows = 25;
constexpr std::uint16_t kBandGreen = 20 << 5;  // green 20 in its 5-6-5 position
// Base of the mission music IDs. OnMusicToggle adds MissionIndex to it while a level is suspended.
constexpr std::uint32_t kFirstMissionMusic = 0x190001;

}  // namespace

bool CGP_Actions::ChangeVolume(CGP_Control* control, std::int32_t& volume, std::int32_t step, std::int32_t low,
                               std::int32_t high) const
{
    // A control with no enableVariable only plays its click sound. A bound control changes the
    // volume only while its variable is nonzero, and then plays no sound.
    if (!control->enableVariable) {
        PlaySound(*control->GetClickSound());
        return true;
    }
    // Example: effects at -2950 stepping down would reach -3050, which is clamped to -3000. Music
    // at 950 stepping up stops at 1000.
    if (*control->enableVariable) volume = std::clamp(volume + step, low, high);
    return true;
}

bool CGP_Actions::OnSoundVolumeUp(CGP_Control* control)
{
    return ChangeVolume(control, GP_EffectsVolume, kVolumeStep, kLowestVolume, kLoudestSound);
}

bool CGP_Actions::OnSoundVolumeDown(CGP_Control* control)
{
    return ChangeVolume(control, GP_EffectsVolume, -kVolumeStep, kLowestVolume, kLoudestSound);
}

bool CGP_Actions::OnMusicVolumeUp(CGP_Control* control)
{
    return ChangeVolume(control, MusicVolume, kVolumeStep, kLowestVolume, kLoudestMusic);
}

bool CGP_Actions::OnMusicVolumeDown(CGP_Control* control)
{
    return ChangeVolume(control, MusicVolume, -kVolumeStep, kLowestVolume, kLoudestMusic);
}

bool CGP_Actions::OnSoundToggle(CGP_Control* control)
{
    // With no DirectSound device the switch ignores clicks, and OnCheckClick never runs.
    if (!GlobalDirectSoundEnabled) return true;
    OnCheckClick(control);
    // GP_SoundActive copies the switch, and the primary buffer is started or stopped to match.
    // With no device object only the flags change.
    GP_SoundActive = GlobalSoundEnabled;
    CGP_DirectSound* device = mainFrame ? mainFrame->directSound.get() : nullptr;
    if (!device) return true;
    if (GlobalSoundEnabled)
        device->PlayPrimary(true);
    else
        device->StopPrimary();
    return true;
}

bool CGP_Actions::OnMusicToggle(CGP_Control* control)
{
    OnCheckClick(control);
    CGP_DirectMusic* layer = mainFrame ? mainFrame->directMusic.get() : nullptr;
    CGP_Music* music = mainFrame ? mainFrame->music.get() : nullptr;
    // When music is switched off or no music device exists, the music is stopped and released
    // before its DirectMusic layer is released.
    if (!GlobalDirectMusicEnabled || !GlobalMusicEnabled) {
        if (music) music->Stop(), music->Release();
        if (layer) layer->Release();
        return true;
    }
    CGP_DirectSound* device = mainFrame ? mainFrame->directSound.get() : nullptr;
    // The layer is created on the frame's DirectSound object, or on null when there is none. If
    // that fails, both music flags are cleared.
    if (!layer || !layer->Create(device ? device->directSound.get() : nullptr)) {
        GlobalDirectMusicEnabled = 0;
        GlobalMusicEnabled = 0;
    } else {
        layer->SetSearchDirectory("RESOURCE\\MUSIC");
    }
    if (!music) return true;
    music->Create();
    // While a level is suspended, that mission's music (kFirstMissionMusic + MissionIndex) is
    // loaded; otherwise the title music is loaded. The volume is set before play starts.
    music->Load(GP_State.LevelSuspended ? kFirstMissionMusic + GP_State.MissionIndex : GP_TitleMusic);
    music->SetVolume(MusicVolume);
    music->Play(static_cast<DWORD>(-1));
    return true;
}

void CGP_Actions::StopKeyLabels(CGP_Form* form) const
{
    // Every key label is unlit and marked changed. For each key label found, the frame's typed
    // keys and lastKeyDown are cleared as well, so a form without key labels keeps them.
    for (std::size_t i = 0; form && i < form->ControlCount(); ++i) {
        CGP_Control* element = form->GetControl(i);
        if (GP_KindOf(element) != GP_KindKeyLabel) continue;
        *GP_ActiveByte(element) = 0;
        *GP_ChangedByte(element) = 1;
        if (!mainFrame) continue;
        std::fill(std::begin(mainFrame->TypedKeys), std::end(mainFrame->TypedKeys), 0);
        mainFrame->lastKeyDown = 0;
    }
}

bool CGP_Actions::OnKeyFieldClick(CGP_Control* control)
{
    StopKeyLabels(GP_FormOf(control));
    // All key labels on the form are stopped before LightWithHint acts on the clicked one.
    LightWithHint(control);
    return true;
}

bool CGP_Actions::OnResetKeys(CGP_Control* control)
{
    PlaySound(*control->GetClickSound());
    // The four game keys return to kDefaultKeys, and then the key labels are stopped.
    if (mainFrame)
        for (int key = 0; key < 4; ++key) mainFrame->GameKeys.codes[key] = kDefaultKeys[key];
    StopKeyLabels(GP_FormOf(control));
    return true;
}

// Without a sound device the sound and music switches and volumes are greyed; the captions of the two switches (the
// label after each box) say why.
void CGP_Actions::CaptionMissingDevices(CGP_Form* form) const
{
    if (!form || !mainFrame || !mainFrame->servers || !mainFrame->servers->text) return;
    // The loop stops one short of the last control because the caption sits at i + 1. A checkbox
    // is recognised by which global its value points to.
    for (std::size_t i = 0; i + 1 < form->ControlCount(); ++i) {
        CGP_Control* element = form->GetControl(i);
        if (GP_KindOf(element) != GP_KindCheckBox) continue;
        const std::uint8_t* value = static_cast<CGP_CheckBox*>(element)->value;
        const bool noSound = value == &GlobalSoundEnabled && !GlobalDirectSoundEnabled;
        const bool noMusic = value == &GlobalMusicEnabled && !GlobalDirectMusicEnabled;
        if (!noSound && !noMusic) continue;
        const std::uint32_t text = noSound ? GP_NoSoundDeviceText : GP_NoMusicDeviceText;
        GP_SetLabelText(form->GetControl(i + 1), mainFrame->servers->text->GetText(text));
    }
}

bool CGP_Actions::OnOptionsOpen(CGP_Control* control)
{
    // MusicVolumeLive stays true until OnOptionsClose clears it.
    GP_State.MusicVolumeLive = true;
    // The options panel is 15 narrower and 28 shorter than the control and shifted 7 right. It
    // sits over a freshly loaded background and has the green band.
    BuildPanel(control, 15, 28, 7, PanelBackground::Load, true);
    CGP_Form* form = GP_FormOf(control);
    StopKeyLabels(form);
    CaptionMissingDevices(form);
    for (std::size_t i = 0; form && i < form->ControlCount(); ++i) {
        CGP_Control* element = form->GetControl(i);
        // Every slider on the form gets Update(0) each time the form opens.
        if (GP_KindOf(element) == GP_KindSlider) element->Update(0);
    }
    return true;
}

bool CGP_Actions::OnOptionsClose(CGP_Control*)
{
    GP_State.MusicVolumeLive = false;
    return true;
}

bool CGP_Actions::OnPanelFormOpenA(CGP_Control* control)
{
    // Variant A loads the background and has no band. Variant B reuses the background from an
    // earlier Load and has a band. Variant C has no background, has a band, and leaves
    // OverlayBelowForm unset.
    BuildPanel(control, 16, 29, 8, PanelBackground::Load, false);
    return true;
}

bool CGP_Actions::OnPanelFormOpenB(CGP_Control* control)
{
    BuildPanel(control, 17, 29, 9, PanelBackground::Keep, true);
    return true;
}

bool CGP_Actions::OnPanelFormOpenC(CGP_Control* control)
{
    BuildPanel(control, 17, 29, 9, PanelBackground::None, true);
    return true;
}

// The panel is the screen behind the control's rectangle, darkened, made once and drawn each frame. A control
// smaller than the margins gives no panel at all.
void CGP_Actions::BuildPanel(CGP_Control* control, int shrinkW, int shrinkH, int shiftX, PanelBackground background,
                             bool band) const
{
    if (!mainFrame) return;
    // Example: a 300 by 200 control with margins 15 and 28 and a shift of 7 gives a 285 by 172
    // panel at (absX + 7, absY + 14).
    const int width = *control->GetWidth() - shrinkW;
    const int height = *control->GetHeight() - shrinkH;
    const int x = static_cast<int>(control->GetAbsX()) + shiftX;
    const int y = static_cast<int>(control->GetAbsY()) + kPanelTop;
    // The old overlay is cleared first, so a panel that fails to be made leaves no stale one on
    // screen.
    mainFrame->ClearOverlay();
    CGP_Surface* picture = nullptr;
    if (background == PanelBackground::Load && mainFrame->servers && mainFrame->servers->graphics) {
        picture = mainFrame->servers->graphics->LoadSurface(GP_BackgroundImage, GP_NoID, 0, nullptr);
        if (picture) picture->useColorKey = 0;
        // A loaded background is stored in backgroundSurface for later Keep panels. Keep reuses
        // whatever is stored there, which is null if nothing was loaded.
        mainFrame->backgroundSurface = picture;
    } else if (background == PanelBackground::Keep) {
        picture = mainFrame->backgroundSurface;
    }
    CGP_Display* display = mainFrame->display.get();
    // A zero or negative size, or a missing back surface, ends the build here, after any
    // background loading has already happened.
    if (width <= 0 || height <= 0 || !display || !display->backSurface) return;
    auto panel = std::make_unique<CGP_Surface>();
    if (panel->Create(display, GP_SurfaceVideoOrSystem, width, height) != GP_SurfaceOk) return;
    panel->SetRestoreHandler(&GP_RestoreOverlayPicture, mainFrame, false);
    panel->useColorKey = 0;
    if (background != PanelBackground::None) GP_State.OverlayBelowForm = true;
    CGP_Surface* back = display->backSurface.get();
    // The background is drawn onto the back surface, darkened there under lock, and then the
    // rectangle is copied into the panel. So the panel holds the darkened screen area.
    if (picture) picture->BltFast(back, 0, 0, 0, 0, picture->width, picture->height);
    if (back->Lock() == GP_SurfaceOk) {
        if (band) {
            // With a band, the top min(25, height) rows get kBandGreen and the rest get 0. A
            // 20-row panel is therefore all band.
            const int bandRows = std::min(kBandRows, height);
            GP_BlendRect(x, y, width, bandRows, 0, kBandGreen, 0);
            GP_BlendRect(x, y + bandRows, width, height - bandRows, 0, 0, 0);
        } else {
            GP_BlendRect(x, y, width, height, 0, 0, 0);
        }
        // When Lock fails, no blending is done and the rectangle is copied as it stands.
        back->Unlock();
    }
    back->BltFast(panel.get(), 0, 0, x, y, x + width, y + height);
    // From here the frame owns the panel, and overlayX and overlayY record where it is drawn.
    mainFrame->OverlayPicture = std::move(panel);
    mainFrame->overlayX = x;
    mainFrame->overlayY = y;
}
