// The play step: one frame of the level in play. The objects move (some layers slowed while slow motion is on),
// a random enemy fires now and then, the field, the shadows, the objects, the level display and the centre
// message are drawn, and a cleared stage leads to the next stage or to the end of the mission.
#include "GP_Display.h"
#include "GP_Effects.h"
#include "GP_Form.h"
#include "GP_GameMainFrame.h"
#include "GP_GameObject.h"
#include "GP_GameState.h"
#include "GP_Globals.h"
#include "GP_IDList.h"
#include "GP_Label.h"
#include "GP_Log.h"
#include "GP_NameServer.h"
#include "GP_ObjectList.h"
#include "GP_PlayField.h"
#include "GP_Random.h"
#include "GP_Scene.h"
#include "GP_SoundPlayer.h"
#include "GP_Surface.h"

namespace {

// Runs one frame of the level in play and moves on when a stage is cleared. PlayStep updates the
// current form and then either waits out the end of a level, counting EndTimer toward a synthetic
// Escape key, or updates and draws the play. In the second case it checks for a cleared stage and
// draws the overlay, form and cursor on top. UpdatePlay advances the field and every object list,
// slowing the listed layers during slow motion, and fires a random enemy when its timer runs out.
// CheckStageEnd shares EndTimer with the end-of-level wait and resets it at each change.
constexpr std::uint32_t kNoStage = 0xFFFFFFFF;
constexpr std::uint32_t kGetReadyText = 0x50002;
constexpr std::uint32_t kMissionCompleteText = 0x50031;
constexpr std::uint16_t kEnemyList = 0;
constexpr std::uint16_t kHoldingList = 12;  // its objects hold the stage open while their behaviour state is not 0
constexpr std::uint16_t kClearedLists[] = {0, 9, 7, 14, 15, 1};
constexpr std::uint32_t kSlowLayers[] = {0x30000, 0x30001, 0x30009};
// Slowed layers and the enemy fire timer get a tenth of the time: 16 ms of frame becomes 1.6 ms.
constexpr float kSlowFactor = 0.1f;
// Waits are in milliseconds and compared against EndTimer, which adds each frame's elapsed time
// truncated to an integer, so a 16.7 ms frame adds 16.
constexpr std::int32_t kStageClearWait = 1000;
constexpr std::int32_t kLevelEndWait = 5000;
constexpr std::int32_t kResultsWait = 10000;

bool IsSlowLayer(std::uint32_t nameID)
{
    for (std::uint32_t slow : kSlowLayers)
        if (nameID == slow) return true;
    return false;
}

}  // namespace

void CGP_GameMainFrame::PlayStep(float elapsed)
{
    if (currentForm) currentForm->Update(elapsed);
    // Exactly one frame's play is dropped, while the form still updates.
    if (GP_State.SkipPlayStep) {
        GP_State.SkipPlayStep = false;
        return;
    }
    if (GP_State.ResultsShown) {
        GP_State.EndTimer += static_cast<std::int32_t>(elapsed);
        if (GP_State.EndTimer > kResultsWait) OnKeyDown(this, GP_KeyEscape, 0, 0);
        return;
    }
    // A paused level is still drawn, so the frame and its message stay on screen.
    if (!GP_State.Paused) UpdatePlay(elapsed);
    DrawPlay(elapsed);
    if (GP_State.MissionComplete || GP_State.GameOver) {
        // While a score post runs, the end timer stands still, and ServeScorePost decides when to
        // leave.
        if (scorePost) return ServeScorePost();
        GP_State.EndTimer += static_cast<std::int32_t>(elapsed);
        if (GP_State.EndTimer > kLevelEndWait) OnKeyDown(this, GP_KeyEscape, 0, 0);
        return;
    }
    CheckStageEnd(elapsed);
    CGP_Surface* back = display ? display->backSurface.get() : nullptr;
    if (OverlayPicture && back)
        OverlayPicture->BltFast(back, overlayX, overlayY, 0, 0, OverlayPicture->width, OverlayPicture->height);
    if (!currentForm) return;
    currentForm->Draw();
    if (mouseCursor) mouseCursor->Draw();
}

void CGP_GameMainFrame::UpdatePlay(float elapsed)
{
    if (scene && scene->playField) scene->playField->Update(elapsed);
    GP_State.FrameSharedDone = 0;
    for (std::size_t i = 0; i < objectLists.size(); ++i) {
        const bool slow =
            GP_State.SlowMotion && names && IsSlowLayer(names->GetID(static_cast<std::int32_t>(i), GP_LevelListKind));
        objectLists[i]->Update(slow ? elapsed * kSlowFactor : elapsed);
    }
    if (GP_State.SlowMotion) {
        // Slow motion's own time runs at full speed, and slow motion ends once that time drops
        // below zero.
        GP_State.SlowMotionTime -= elapsed;
        if (GP_State.SlowMotionTime < 0) GP_State.SlowMotion = 0;
    }
    if (!GP_State.GameOver) {
        GP_State.EnemyFireTimer -= GP_State.SlowMotion ? elapsed * kSlowFactor : elapsed;
        if (GP_State.EnemyFireTimer < 0) FireRandomEnemy();
    }
    if (soundPlayer) soundPlayer->Update();
}

// The next shot comes after the scene's period P to 2P; a period below one millisecond takes no random part.
void CGP_GameMainFrame::FireRandomEnemy()
{
    const float period = scene ? scene->parameters->enemyFirePeriod : 0.0f;
    // A period of 2000.5 gives a whole part of 2000 and a next shot after 2000.5 to 3999.5.
    // Checking whole first keeps the modulo away from zero.
    const std::int32_t whole = static_cast<std::int32_t>(period);
    GP_State.EnemyFireTimer = whole > 0 ? static_cast<float>(GP_Rand() % whole) + period : period;
    CGP_ObjectList* enemies = GetObjectList(kEnemyList);
    if (!enemies || enemies->Count() == 0) return;
    // k is drawn over all objects but counts down over live ones only, so when it exceeds the
    // number of live enemies no one fires this time.
    std::int32_t k = GP_Rand() % enemies->Count();
    for (std::uint16_t i = 0; i < enemies->Count(); ++i) {
        CGP_GameObject* enemy = enemies->At(i);
        if (enemy->state == GP_StateGone) continue;
        if (k-- == 0) {
            enemy->Fire(true, 0);
            return;
        }
    }
}

void CGP_GameMainFrame::DrawPlay(float elapsed)
{
    CGP_PlayField* field = scene ? scene->playField.get() : nullptr;
    if (field) field->Draw();
    CGP_Surface* back = display ? display->backSurface.get() : nullptr;
    // Shadows are drawn with the back surface locked, and skipped for the frame if the lock fails.
    if (GlobalShadowEnabled && field && field->hasShadow && back && back->Lock() == GP_SurfaceOk) {
        for (auto& list : objectLists) list->DrawShadows();
        back->Unlock();
    }
    // Objects are drawn in drawOrder, not in the order of objectLists.
    for (const GP_DrawOrderEntry& entry : drawOrder) entry.list->Draw();
    levelDisplay->Draw(elapsed, GP_State, GP_State.Paused);
}

void CGP_GameMainFrame::CheckStageEnd(float elapsed)
{
    // Paused or menu frames never count as cleared, and any live object in the listed lists resets
    // the wait.
    bool cleared = !GP_State.InGameMenu && !GP_State.Paused;
    for (std::uint16_t index : kClearedLists) {
        const CGP_ObjectList* list = GetObjectList(index);
        if (list && list->CountLive() != 0) cleared = false;
    }
    if (!cleared) {
        GP_State.EndTimer = 0;
        return;
    }
    // A holding object with a non-zero state stops the wait without resetting it, so the time
    // counted so far is kept.
    if (const CGP_ObjectList* holding = GetObjectList(kHoldingList)) {
        for (std::uint16_t i = 0; i < holding->Count(); ++i) {
            const CGP_GameObject* object = holding->At(i);
            if (object->state != GP_StateGone && object->stateBlock && object->stateBlock->state != 0) return;
        }
    }
    GP_State.EndTimer += static_cast<std::int32_t>(elapsed);
    // The stage ends once more than 1000 ms of cleared frames have gathered.
    if (GP_State.EndTimer <= kStageClearWait) return;
    GP_State.ShipReady = false;
    const std::uint32_t next = stageList ? stageList->Next() : kNoStage;
    if (next == kNoStage) {
        ShowCentreMessage(kMissionCompleteText);
        GP_State.MissionComplete = 1;
        GP_State.EndTimer = 0;
        EndMission();
        return;
    }
    GP_State.EndTimer = 0;
    // The darkened frame with the get-ready message is presented once before the next stage is
    // built.
    CGP_Surface* back = display ? display->backSurface.get() : nullptr;
    if (back && back->Lock() == GP_SurfaceOk) {
        GP_DarkenRect(0, 0, 640, 480);
        back->Unlock();
    }
    if (levelDisplay->messageLabel) {
        ShowCentreMessage(kGetReadyText);
        levelDisplay->messageLabel->Draw();
        HideMessage();
    }
    if (display) display->Present(1);
    EndStage();
    ++GP_State.StageNumber;
    StartStage(next);
    if (scene && scene->playField) scene->playField->Draw();
    GP_FadeIn();
    // A pause key pressed during the change of stage is discarded.
    TypedKeys[GP_PauseKey] = 0;
}
