/*
 * Wraps one DirectMusic segment and the performance that plays it. CreatePerformance should come
 * before Load, since Load ties the segment to the performance only when one exists, and Play needs
 * both. The loader is borrowed from the shared DirectMusic object, never created here. The
 * destructor releases the segment before the performance.
 */
#include "GP_MusicSegment.h"

#include "GP_DirectMusic.h"
#include "GP_DirectSound.h"
#include "GP_Log.h"

// Without a DirectMusic object there is no loader either, and Load then only logs an error.
CGP_MusicSegment::CGP_MusicSegment(CGP_DirectMusic* directMusic)
    : directMusic(directMusic), loader(directMusic ? directMusic->loader.get() : nullptr)
{
}

CGP_MusicSegment::~CGP_MusicSegment()
{
    ReleaseSegment();
    ReleasePerformance();
}

// The loader keeps the objects it returned in its cache, so ReleaseObject drops the segment there
// before our own reference goes.
void CGP_MusicSegment::ReleaseSegment()
{
    if (segment && loader) loader->ReleaseObject(segment.get());
    segment.reset();
}

void CGP_MusicSegment::ReleasePerformance()
{
    if (performance) performance->CloseDown();
    performance.reset();
}

// Any earlier performance is closed first. Each failure below releases the new one again, so Play,
// SetVolume and SetTempo find no performance and do nothing.
void CGP_MusicSegment::CreatePerformance(LPDIRECTSOUND directSound)
{
    ReleasePerformance();
    if (FAILED(platform::Receive(performance, [](IDirectMusicPerformance** out) {
            return CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC, IID_IDirectMusicPerformance,
                                    reinterpret_cast<void**>(out));
        }))) {
        GP_LogWrite("Error create DirectMusic performance\n");
        return;
    }
    // Init is given the shared IDirectMusic object, when there is one, to play through.
    IDirectMusic* music = directMusic ? directMusic->music.get() : nullptr;
    if (FAILED(performance->Init(&music, directSound, nullptr))) {
        GP_LogWrite("Error init DirectMusic performance\n");
        ReleasePerformance();
        return;
    }
    // A null port description adds the default synthesiser port; without a port nothing can sound,
    // so the audio report is logged too.
    if (FAILED(performance->AddPort(nullptr))) {
        GP_LogWrite("Error add port DirectMusic performance\n");
        GP_LogAudioReport();
        ReleasePerformance();
        return;
    }
    // With auto-download, instruments reach the port when a segment plays, so no explicit download
    // is needed.
    BOOL autoDownload = TRUE;
    performance->SetGlobalParam(GUID_PerfAutoDownload, &autoDownload, sizeof autoDownload);
}

void CGP_MusicSegment::Load(const char* fileName)
{
    ReleaseSegment();
    DMUS_OBJECTDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwValidData = DMUS_OBJ_CLASS | DMUS_OBJ_FILENAME;
    desc.guidClass = CLSID_DirectMusicSegment;
    GP_ToWide(fileName, desc.wszFileName, MAX_PATH);
    const auto load = [&](IDirectMusicSegment** out) {
        return loader->GetObject(&desc, IID_IDirectMusicSegment, reinterpret_cast<void**>(out));
    };
    // The loader check comes first, so the lambda that dereferences the loader never runs without
    // one.
    if (!loader || FAILED(platform::Receive(segment, load))) {
        GP_LogWrite("Error load DirectMusic segment\n");
        return;
    }
    // Marks the segment as a standard MIDI file on all track groups.
    if (performance) segment->SetParam(GUID_StandardMIDIFile, 0xFFFFFFFF, 0, 0, performance.get());
}

void CGP_MusicSegment::Play(DWORD repeats)
{
    if (!performance || !segment) return;
    // The repeat count is set anew on each play; the segment starts on the next beat.
    segment->SetRepeats(repeats);
    if (directMusic && directMusic->music) directMusic->music->Activate(TRUE);
    performance->PlaySegment(segment.get(), DMUS_SEGF_BEAT, 0, nullptr);
}

void CGP_MusicSegment::Stop()
{
    if (performance && segment) performance->Stop(segment.get(), nullptr, 0, DMUS_SEGF_BEAT);
    // Music is deactivated even when nothing was stopped.
    if (directMusic && directMusic->music) directMusic->music->Activate(FALSE);
}

// For example, -1000 lowers the master volume by 10 dB.
void CGP_MusicSegment::SetVolume(LONG hundredthsOfDecibel)
{
    if (performance)
        performance->SetGlobalParam(GUID_PerfMasterVolume, &hundredthsOfDecibel, sizeof hundredthsOfDecibel);
}

void CGP_MusicSegment::SetTempo(float factor)
{
    if (performance) performance->SetGlobalParam(GUID_PerfMasterTempo, &factor, sizeof factor);
}
