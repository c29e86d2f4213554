/*
 * Opens a DirectSound device at normal cooperative level and its primary buffer, and a 3D listener
 * when the primary accepts 3D control. Create first releases whatever an earlier call made, so it
 * may be called again. The listener wrappers forward to the listener and do nothing while there is
 * none. GP_LogAudioReport moves the platform's pending audio report into the session log.
 */
#include "GP_DirectSound.h"

#include <string>

#include "GP_Log.h"
#include "GP_SoundSettings.h"
#include "platform/audio_report.h"

void GP_LogAudioReport()
{
    const std::string report = platform::TakeAudioReport();
    // An empty report writes nothing.
    if (!report.empty()) GP_LogWrite(report.c_str());
}

CGP_DirectSound::CGP_DirectSound(HWND window) : window(window) {}

CGP_DirectSound::~CGP_DirectSound() { Release(); }

bool CGP_DirectSound::Create()
{
    // Drops the device, buffer and listener of an earlier Create before a new device is made.
    Release();
    const auto createDevice = [](LPDIRECTSOUND* out) { return DirectSoundCreate(nullptr, out, nullptr); };
    const HRESULT created = platform::Receive(directSound, createDevice);
    if (FAILED(created)) GP_LogWrite("Error DirectSound create\n");
    // Written on success and on failure, so a failure's reason follows the error line in the log.
    GP_LogAudioReport();
    if (FAILED(created)) return false;
    directSound->SetCooperativeLevel(window, DSSCL_NORMAL);
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRL3D, 0, 0, nullptr};
    const auto createPrimary = [&](LPDIRECTSOUNDBUFFER* out) {
        return directSound->CreateSoundBuffer(&desc, out, nullptr);
    };
    bool with3D = true;
    // If the primary cannot be made with 3D control, the second try drops DSBCAPS_CTRL3D so sound
    // still plays without positioning. If both tries fail, everything is released and Create
    // returns false.
    if (FAILED(platform::Receive(primary, createPrimary))) {
        GP_LogWrite("Error create primary sound surface with DSBCAPS_CTRL3D \n");
        with3D = false;
        desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;
        if (FAILED(platform::Receive(primary, createPrimary))) {
            GP_LogWrite("Error create primary sound surface \n");
            Release();
            return false;
        }
    }
    if (with3D) {
        // This function only ever sets the flag; the path without 3D leaves it as it was.
        GP_Sound3DAvailable = 1;
        // The result is not tested, so the listener can stay null; every listener call below then
        // does nothing.
        platform::Receive(listener, [&](LPDIRECTSOUND3DLISTENER* out) {
            return primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(out));
        });
    }
    return true;
}

void CGP_DirectSound::Release()
{
    listener.reset();
    primary.reset();
    directSound.reset();
}

// Screen y grows downward, so the screen point (100, 50) becomes (100, -50, 0).
void CGP_DirectSound::SetListenerPosition(float x, float y) { SetPosition(x, -y, 0.0f); }

void CGP_DirectSound::SetPosition(float x, float y, float z)
{
    // With applyMode at its default DS3D_DEFERRED, this and the other setters take effect only at
    // CommitDeferredSettings.
    if (listener) listener->SetPosition(x, y, z, applyMode);
}

void CGP_DirectSound::GetPosition(D3DVECTOR* position)
{
    if (listener) listener->GetPosition(position);
}

void CGP_DirectSound::SetDistanceFactor(float factor)
{
    if (listener) listener->SetDistanceFactor(factor, applyMode);
}

float CGP_DirectSound::GetDistanceFactor()
{
    // Each getter returns 0 when there is no listener.
    float factor = 0.0f;
    if (listener) listener->GetDistanceFactor(&factor);
    return factor;
}

void CGP_DirectSound::SetDopplerFactor(float factor)
{
    if (listener) listener->SetDopplerFactor(factor, applyMode);
}

float CGP_DirectSound::GetDopplerFactor()
{
    float factor = 0.0f;
    if (listener) listener->GetDopplerFactor(&factor);
    return factor;
}

void CGP_DirectSound::SetRolloffFactor(float factor)
{
    if (listener) listener->SetRolloffFactor(factor, applyMode);
}

float CGP_DirectSound::GetRolloffFactor()
{
    float factor = 0.0f;
    if (listener) listener->GetRolloffFactor(&factor);
    return factor;
}

void CGP_DirectSound::SetOrientation(float frontX, float frontY, float frontZ, float topX, float topY, float topZ)
{
    if (listener) listener->SetOrientation(frontX, frontY, frontZ, topX, topY, topZ, applyMode);
}

void CGP_DirectSound::GetOrientation(D3DVECTOR* front, D3DVECTOR* top)
{
    if (listener) listener->GetOrientation(front, top);
}

void CGP_DirectSound::CommitDeferredSettings()
{
    if (listener) listener->CommitDeferredSettings();
}

void CGP_DirectSound::PlayPrimary(bool looping)
{
    // Without a primary buffer, playing and stopping do nothing.
    if (primary) primary->Play(0, 0, looping ? DSBPLAY_LOOPING : 0);
}

void CGP_DirectSound::StopPrimary()
{
    if (primary) primary->Stop();
}
