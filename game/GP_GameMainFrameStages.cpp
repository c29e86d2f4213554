// The level's data and stages on the main frame: the campaign pack made the active pack and left again, a stage
// started from its scene and ended, a suspended level taken up again, and the game over.
#include <cstdio>

#include "GP_BinaryServer.h"
#include "GP_Campaigns.h"
#include "GP_Exception.h"
#include "GP_FontCache.h"
#include "GP_GameMainFrame.h"
#include "GP_GameState.h"
#include "GP_GraphServer.h"
#include "GP_IOManager.h"
#include "GP_Label.h"
#include "GP_Log.h"
#include "GP_NameServer.h"
#include "GP_ObjectList.h"
#include "GP_Online.h"
#include "GP_PlayField.h"
#include "GP_Players.h"
#include "GP_Scene.h"
#include "GP_ServerSet.h"
#include "GP_SoundPlayer.h"
#include "GP_SoundServer.h"
#include "GP_SpriteManager.h"
#include "GP_TextServer.h"
#include "GP_Timer.h"
#include "GP_TopList.h"
#include "GP_Weapon.h"
#include "platform/files.h"

namespace {

// The stage's field is a fixed grid of kFieldColumns by kFieldRows, handed to each new
// CGP_PlayField in StartStage.
constexpr std::uint32_t kGameOverText = 0x50005;
constexpr std::uint16_t kFieldColumns = 10;
constexpr std::uint16_t kFieldRows = 10;

// The pack's name table, from the offset its first word gives; false when the pack is too short to hold one.
bool LoadPackNames(std::FILE* pack, CGP_NameServer& names)
{
    // The first 32-bit word, read in the host's byte order, is an offset, and the table starts
    // four bytes past it: a word of 100 puts it at byte 104. A pack too short for that word leaves
    // the names untouched, but a failed second seek returns false after Clear has already emptied
    // them.
    std::uint32_t trailer = 0;
    if (std::fseek(pack, 0, SEEK_SET) != 0 || std::fread(&trailer, sizeof trailer, 1, pack) != 1) return false;
    names.Clear();
    if (std::fseek(pack, static_cast<long>(trailer) + 4, SEEK_SET) != 0) return false;
    names.Load(pack, true);
    return true;
}

}  // namespace

// A campaign pack that cannot be opened or read any more ends the game before anything was reset.
void CGP_GameMainFrame::EnterCampaign()
{
    // The new stream is opened before the old one is closed, then handed to both the global and
    // the IO manager, so they read the same FILE.
    if (CampaignFile* campaign = GP_State.CurrentCampaign) {
        std::FILE* stream = platform::OpenFile(campaign->path, "rb");
        if (!stream) FailCorruptedCampaign(campaign->path.c_str());
        if (GP_CampaignPackStream) std::fclose(GP_CampaignPackStream);
        GP_CampaignPackStream = stream;
        if (ioManager) ioManager->SetPackFile(stream);
    }
    // With no current campaign, the stream already held, if any, is read again for its names.
    if (GP_CampaignPackStream && names && !LoadPackNames(GP_CampaignPackStream, *names))
        FailCorruptedCampaign(GP_State.CurrentCampaign ? GP_State.CurrentCampaign->path.c_str() : "");
    OverlayPicture.reset();
    backgroundSurface = nullptr;
    if (servers && servers->graphics) servers->graphics->Reset();
    if (fonts) fonts->Reset();
    // The sprite manager is made once, on the first entry that has a name table, and sprites
    // points at it; later entries only reset it.
    if (!spriteManager && names) {
        spriteManager = std::make_unique<CGP_SpriteManager>(this, names.get());
        sprites = spriteManager.get();
    }
    if (sprites) sprites->Reset();
    if (servers && servers->weapons) servers->weapons->Reset();
    if (servers && servers->sound) servers->sound->Reset();
    if (servers && servers->text) servers->text->Reset();
    ResetForms();
    if (mouseCursor) mouseCursor->ReloadImages(servers.get());
    // A suspended level keeps its behaviours and lists; only a fresh entry rebuilds them, and
    // ServeEnterCampaign's ResumeLevel reloads the images afterwards.
    if (!GP_State.LevelSuspended) {
        CreateBehaviours();
        LoadLevelLists();
        LoadIDLists();
    }
    // 0 marks the campaign pack as the active one; LeaveCampaign sets it back to 1.
    GP_InterfacePackActive = 0;
}

// The callers stop the sounds, reset the forms and reload the images.
void CGP_GameMainFrame::LeaveCampaign()
{
    // The campaign stream is closed and cleared in the IO manager before the names are read again
    // from the interface pack.
    if (GP_CampaignPackStream) std::fclose(GP_CampaignPackStream);
    GP_CampaignPackStream = nullptr;
    if (ioManager) ioManager->SetPackFile(nullptr);
    if (GP_InterfacePackStream && names && !LoadPackNames(GP_InterfacePackStream, *names)) {
        LeaveFullScreen();
        throw CGP_FatalExeption(GP_MainFrameModule, __LINE__, "The interface data file can no longer be read", nullptr,
                                0);
    }
    if (servers && servers->graphics) servers->graphics->Reset();
    if (fonts) fonts->Reset();
    if (servers && servers->text) servers->text->Reset();
    if (servers && servers->sound) servers->sound->Reset();
    GP_InterfacePackActive = 1;
}

void CGP_GameMainFrame::CreateBehaviours() { behaviours.Create(this); }

void CGP_GameMainFrame::StartStage(std::uint32_t stageID)
{
    // The old scene is destroyed before the new one is built, and each object list is then pointed
    // at the new field.
    scene.reset();
    scene = std::make_unique<CGP_Scene>(this);
    scene->playField = std::make_unique<CGP_PlayField>(this, kFieldColumns, kFieldRows);
    // The frame timer stays paused from here to the end of the method, across the stage's loading.
    if (frameTimer) frameTimer->Pause();
    for (auto& list : objectLists) list->SetPlayField(scene->playField.get());
    if (servers && servers->binary && servers->binary->OpenRead(stageID)) scene->Load(servers.get(), true, true);
    GP_State.EnemyFireTimer = scene->parameters->enemyFirePeriod;
    BuildLevelHud();
    if (GP_State.SlowMotion) ShowSlowMotionIcon();
    GP_State.FrameSharedDone = 1;
    // A special weapon's kills left over from the last stage never pay a bonus in this one.
    GP_State.SpecialKillsA = 0;
    GP_State.SpecialKillsB = 0;
    // LaunchedObject is cleared both here and in EndStage, so no pointer from an earlier stage
    // reaches play.
    GP_State.LaunchedObject = nullptr;
    if (frameTimer) frameTimer->Resume();
}

void CGP_GameMainFrame::EndStage()
{
    // The scene goes first; DetachPlay then clears the player pointer that the sound player and
    // cursor still hold, before the surfaces, objects and sprites are released.
    scene.reset();
    if (soundPlayer) soundPlayer->StopAll();
    DetachPlay();
    if (servers && servers->graphics) servers->graphics->FreeSurfaces(false);
    for (auto& list : objectLists) list->DeleteAll();
    if (sprites) sprites->Clear(false);
    GP_State.LaunchedObject = nullptr;
}

void CGP_GameMainFrame::DetachPlay()
{
    if (soundPlayer) soundPlayer->SetListener(nullptr);
    if (mouseCursor) mouseCursor->player = nullptr;
}

void CGP_GameMainFrame::ResumeLevel()
{
    // The reload runs in order: sprite images, the definition of each of the scene's sprite IDs,
    // each object list's definitions, the field's images, then the player is attached again.
    // Setting state to 1 makes FrameTick run play steps.
    if (sprites && scene) {
        sprites->ReloadImages(servers.get());
        for (std::uint16_t i = 0; i < scene->spriteIDs.GetCount(); ++i)
            sprites->GetDefinition(GP_EntryToID(scene->spriteIDs.Get(i)), true);
        for (auto& list : objectLists) list->ReloadDefinitions(sprites);
        scene->playField->ReloadImages(servers.get());
        SetPlayer(scene->player);
    }
    BuildLevelHud();
    state = 1;
}

void CGP_GameMainFrame::SetPlayer(CGP_GameObject* player)
{
    if (soundPlayer) soundPlayer->SetListener(player);
    if (mouseCursor) mouseCursor->player = player;
}

void CGP_GameMainFrame::GameOver()
{
    // The player is marked gone and the lives set to 0 only when a scene with a player exists; the
    // game-over flags are set either way.
    ShowCentreMessage(kGameOverText);
    if (scene && scene->player) {
        if (scene->player->state != GP_StateGone) scene->player->state = GP_StateGone;
        GP_State.Lives = 0;
    }
    GP_State.GameOver = 1;
    GP_State.EndTimer = 0;
    const CampaignRecord* progress = CurrentProgress();
    // A top-list entry needs the player's record for this campaign to sit at the mission being
    // played, e.g. record mission 3 with MissionIndex 3.
    if (progress && progress->mission == static_cast<std::int32_t>(GP_State.MissionIndex) && topList) {
        // players and the slot are valid here, since CurrentProgress returns a record only when
        // players exists and PlayerSlot is below SlotCount.
        const PlayerProfile& profile = players->profiles[GP_State.PlayerSlot];
        topList->Insert(GP_State.CurrentCampaign->title, profile.name, GP_DateTimeText(false), GP_State.Score,
                        GP_State.HiddenMode);
        SaveTopList();
    }
    SavePlayers();
    // The log line shows the mission counted from 1 (MissionIndex 0 logs as 1); snprintf cuts it
    // at 127 characters.
    char line[128];
    std::snprintf(line, sizeof line, "GO %u %d %s", GP_State.MissionIndex + 1, GP_State.Score,
                  GP_DateTimeText(true).c_str());
    GP_LogWrite(line);
    GP_LogWrite("\n");
}

CampaignRecord* CGP_GameMainFrame::CurrentProgress()
{
    // The first record whose name matches the campaign's title wins; null when there are no
    // players, no campaign, no record or an out-of-range slot.
    if (!players || !GP_State.CurrentCampaign || GP_State.PlayerSlot >= CGP_Players::SlotCount) return nullptr;
    for (CampaignRecord& record : players->profiles[GP_State.PlayerSlot].records) {
        if (record.campaignName == GP_State.CurrentCampaign->title) return &record;
    }
    return nullptr;
}
