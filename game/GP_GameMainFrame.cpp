/*
 * Builds and tears down the main frame that holds the running game. The constructor sets the 640 x
 * 480 window, reads the settings from the registry, resolves the language and keeps that result as
 * the baseline that WriteSettings compares against. InitDisplay, InitSound and CreateTimer are the
 * set-up steps the application calls in that order after the window exists. The destructor frees
 * everything in dependency order. The remaining methods are small helpers for forms, music and
 * keys.
 */
#include "GP_GameMainFrame.h"
#include "GP_Actions.h"
#include "GP_GameState.h"

#include <cstdlib>

#include "GP_AppBase.h"
#include "GP_Campaigns.h"
#include "GP_DirectInput.h"
#include "GP_DirectMusic.h"
#include "GP_DirectSound.h"
#include "GP_Display.h"
#include "GP_FontCache.h"
#include "GP_Form.h"
#include "GP_Globals.h"
#include "GP_IDList.h"
#include "GP_IOManager.h"
#include "GP_KeyNames.h"
#include "GP_Label.h"
#include "GP_MouseCursor.h"
#include "GP_Music.h"
#include "GP_NameServer.h"
#include "GP_ObjectList.h"
#include "GP_PlayField.h"
#include "GP_Players.h"
#include "GP_Scene.h"
#include "GP_ServerSet.h"
#include "GP_SoundPlayer.h"
#include "GP_SoundServer.h"
#include "GP_SpriteManager.h"
#include "GP_Surface.h"
#include "GP_Timer.h"
#include "GP_TopList.h"

// Set as the constructor's last step and cleared by the destructor only while it still names that
// frame.
CGP_GameMainFrame* GP_MainFrame = nullptr;

namespace {

// The sound listener sits at the centre of the 640 x 480 screen.
constexpr float kListenerX = 320.0f;
constexpr float kListenerY = 240.0f;
constexpr float kRolloffFactor = 0.05f;

}  // namespace

CGP_GameMainFrame::CGP_GameMainFrame(CGP_AppBase* application) : CGP_InterfaceHost(application)
{
    x = 0;
    y = 0;
    width = 640;
    height = 480;
    backgroundColorKey = std::make_unique<GP_ColorKeyRecord>(GP_ColorKeyRecord{0, 0});
    settingsKey = std::make_unique<CGP_Registry>(HKEY_CURRENT_USER, GP_SettingsPath);
    settingsKey->Create();
    play = &GP_State;
    ReadSettings();
    ResolveLanguage();
    // The baseline is taken after ResolveLanguage, so a language filled in from the system is only
    // written back when the store lacks it.
    settingsAtStart = SettingsInStoredForm();
    const char* showFps = std::getenv("VEL_SHOW_FPS");
    // Only the exact value "1" turns the frame rate on; "0", "true" or an unset variable leave it
    // off.
    showFrameRate = showFps && std::string(showFps) == "1";
    GP_MainFrame = this;
}

// Ends the run in a fixed order, so that nothing is used after it is gone: the timer first (no more ticks), the
// settings, then what uses the servers and devices before the servers and devices themselves, the display last.
CGP_GameMainFrame::~CGP_GameMainFrame()
{
    scorePost.reset();  // results still being sent are abandoned
    frameTimer.reset();
    // The application's destructor clears writeOnExit when the run was cut short, so damaged state
    // is never saved.
    if (writeOnExit) {
        WriteSettings();
        SavePlayers();
        SaveTopList();
    }
    settingsKey.reset();
    Campaigns.clear();
    CampaignCount = 0;
    GP_FreeKeyNames();
    music.reset();
    soundPlayer.reset();
    // currentForm and actions are non-owning pointers, so they are nulled before the objects they
    // point into are freed.
    currentForm = nullptr;
    forms.clear();
    formGraveyard.clear();
    actions = nullptr;
    actionTable.reset();
    ClearOverlay();
    // The game state holds its own raw copy of the session surface, which is dropped before the
    // surface itself goes.
    GP_State.MenuSessionSurface = nullptr;
    menuSessionSurface.reset();
    levelDisplay.reset();
    OverlayPicture.reset();
    scene.reset();
    drawOrder.clear();
    objectLists.clear();
    // sprites points into spriteManager, so it is cleared first.
    sprites = nullptr;
    spriteManager.reset();
    servers.reset();
    ioManager.reset();
    mouseCursor.reset();
    directMusic.reset();
    directSound.reset();
    fonts.reset();
    variables.clear();
    idLists.clear();
    names.reset();
    CloseDataFiles();
    // The global display values are reset only if they still name this display.
    if (GP_DisplayPtr == display.get()) GP_PublishDisplayValues(nullptr);
    display.reset();
    if (GP_MainFrame == this) GP_MainFrame = nullptr;
}

void CGP_GameMainFrame::CloseDataFiles()
{
    // Each stream is closed and nulled, so a second call finds nothing left to close.
    for (std::FILE** pack : {&GP_InterfacePackStream, &GP_CampaignPackStream}) {
        if (*pack) std::fclose(*pack);
        *pack = nullptr;
    }
    GP_InterfacePackActive = 0;
}

void CGP_GameMainFrame::UpdateForm(float elapsed)
{
    if (currentForm) currentForm->Update(elapsed);
}

void CGP_GameMainFrame::DrawForm(bool active)
{
    if (active && currentForm) currentForm->Draw();
}

int CGP_GameMainFrame::InitDisplay()
{
    display = std::make_unique<CGP_Display>();
    // The display's own failure code is passed on unchanged, and GP_CheckDisplayResult turns it
    // into the player's message.
    if (const int result = display->Init(); result != 0) return result;
    bitsPerPixel = 16;
    // Any failure to set the mode is reported as GP_ErrDisplaySetUp, whatever the display's own
    // code was.
    if (display->SetFullScreen(0, handle, 640, 480, 16) != 0) return GP_ErrDisplaySetUp;
    // Both buffers are cleared to black and shown, so no earlier picture flashes up.
    display->primarySurface->Clear(0);
    display->backSurface->Clear(0);
    display->Present(1);
    GP_PublishDisplayValues(display.get());
    // The real depth comes from the values just published, replacing the 16 assumed above.
    bitsPerPixel = static_cast<std::uint8_t>(GP_BitsPerPixel);
    return GP_DisplayOk;
}

bool CGP_GameMainFrame::InitSound()
{
    directSound = std::make_unique<CGP_DirectSound>(handle);
    if (!directSound->Create()) {
        // On failure directSound stays null, and music set-up then runs without a sound device.
        directSound.reset();
        return false;
    }
    // The sound server, built earlier by Init, receives the device only now that the device
    // exists.
    if (servers && servers->sound) servers->sound->device = directSound.get();
    directSound->SetListenerPosition(kListenerX, kListenerY);
    directSound->SetRolloffFactor(kRolloffFactor);
    directSound->PlayPrimary(true);
    GP_SoundActive = GlobalSoundEnabled;
    return true;
}

void CGP_GameMainFrame::CreateTimer()
{
    GP_State.Score = 0;
    unusedCounter = 0;
    // State 0 makes the first tick run the interface step.
    state = 0;
    frameTimer = std::make_unique<CGP_GameTimer>(this, 0);
    frameTimer->callback = static_cast<GP_TimerCallback>(&CGP_GameMainFrame::FrameTick);
    frameTimer->Start();
}

void CGP_GameMainFrame::PlayMusic(std::uint32_t nameId)
{
    // Any switch off or missing object leaves the current music as it was.
    if (!GlobalDirectSoundEnabled || !GlobalDirectMusicEnabled || !GlobalMusicEnabled || !music || !directMusic) return;
    music->Stop();
    music->Release();
    directMusic->Release();
    // The device is released and created again for each piece; if the new device fails, music is
    // off for the rest of the run.
    if (!directMusic->Create(directSound ? directSound->directSound.get() : nullptr)) {
        GlobalDirectMusicEnabled = 0;
        GlobalMusicEnabled = 0;
        return;
    }
    directMusic->SetSearchDirectory("RESOURCE\\MUSIC");
    music->Create();
    music->Load(nameId);
    music->SetVolume(MusicVolume);
    music->Play(static_cast<DWORD>(-1));
}

void CGP_GameMainFrame::ResetExtraKeys()
{
    constexpr std::uint16_t extraKeys[] = {'3', '4', '5', '6', '7', '8', '9', '0', 'V', 'E'};
    // Game key 4 gets '3' and game key 13 gets 'E'; keys 0 to 3 keep their codes, but every
    // pressed flag is cleared.
    for (int i = 0; i < 10; ++i) GameKeys.codes[4 + i] = extraKeys[i];
    for (std::uint8_t& pressed : GameKeys.pressed) pressed = 0;
}
