/*
 * Implements the DirectSound COM interfaces on top of an AudioDevice whose mixer holds every
 * sound's state. DirectSoundCreate opens the device and wraps it in a DirectSound object. Its
 * CreateSoundBuffer makes either a primary buffer, which turns all voices audible or silent and
 * hands out the 3D listener, or a secondary buffer. A secondary buffer owns a Voice registered
 * with the mixer for its whole life and a sample store that the caller fills through Lock. Each
 * object keeps a shared_ptr to the device and reads or writes mixer state only under the mixer's
 * lock; calls that change playback first call the device's CatchUp. 3D setters pass the mixer a
 * flag saying whether the change is deferred, and DeviceOf lets other code find the device behind
 * an IDirectSound made here.
 */
#include "platform/dsound.h"

#include <algorithm>
#include <memory>
#include <new>

#include "audio/audio_device.h"
#include "audio/com_object.h"

namespace platform::audio {

namespace {

// Sound buffers larger than this are refused as out of memory.
constexpr DWORD MaxBufferBytes = 0x0FFFFFFF;

// Only DS3D_DEFERRED defers; DS3D_IMMEDIATE and any other value make a 3D setting take effect at
// once.
bool Deferred3D(DWORD apply) { return apply == DS3D_DEFERRED; }

// The 3D listener handed out by a primary buffer made with DSBCAPS_CTRL3D. It keeps no state of
// its own and works on the mixer's listener place under the mixer lock, so every Listener on the
// same device sees the same values.
class Listener : public ComObject<IDirectSound3DListener> {
public:
    explicit Listener(std::shared_ptr<AudioDevice> device) : device_(std::move(device)) {}

    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override
    {
        return Change(apply, [=](ListenerPlace& p) { p.position = {x, y, z}; });
    }
    HRESULT GetPosition(D3DVECTOR* position) override
    {
        return Get(position, [](const ListenerPlace& p) {
            return D3DVECTOR{p.position.x, p.position.y, p.position.z};
        });
    }
    HRESULT SetDistanceFactor(D3DVALUE factor, DWORD apply) override
    {
        // A distance factor must be above zero; 0 and negative values are refused before the mixer
        // is touched.
        if (factor <= 0.0f) return DSERR_INVALIDPARAM;
        return Change(apply, [=](ListenerPlace& p) { p.distanceFactor = factor; });
    }
    HRESULT GetDistanceFactor(D3DVALUE* factor) override
    {
        return Get(factor, [](const ListenerPlace& p) { return p.distanceFactor; });
    }
    HRESULT SetDopplerFactor(D3DVALUE factor, DWORD apply) override
    {
        // Doppler and rolloff factors are accepted in the closed range 0 to 10, so 10.0 passes and
        // 10.5 is refused.
        if (factor < 0.0f || factor > 10.0f) return DSERR_INVALIDPARAM;
        return Change(apply, [=](ListenerPlace& p) { p.dopplerFactor = factor; });
    }
    HRESULT GetDopplerFactor(D3DVALUE* factor) override
    {
        return Get(factor, [](const ListenerPlace& p) { return p.dopplerFactor; });
    }
    HRESULT SetRolloffFactor(D3DVALUE factor, DWORD apply) override
    {
        if (factor < 0.0f || factor > 10.0f) return DSERR_INVALIDPARAM;
        return Change(apply, [=](ListenerPlace& p) { p.rolloffFactor = factor; });
    }
    HRESULT GetRolloffFactor(D3DVALUE* factor) override
    {
        return Get(factor, [](const ListenerPlace& p) { return p.rolloffFactor; });
    }
    HRESULT SetOrientation(D3DVALUE fx, D3DVALUE fy, D3DVALUE fz, D3DVALUE tx, D3DVALUE ty, D3DVALUE tz,
                           DWORD apply) override
    {
        return Change(apply, [=](ListenerPlace& p) {
            p.front = {fx, fy, fz};
            p.top = {tx, ty, tz};
        });
    }
    HRESULT GetOrientation(D3DVECTOR* front, D3DVECTOR* top) override
    {
        if (!front || !top) return DSERR_INVALIDPARAM;
        // Both vectors are read under one hold of the lock, so front and top come from the same
        // moment.
        std::lock_guard<std::mutex> hold(device_->GetMixer().Lock());
        const ListenerPlace& p = device_->GetMixer().Listener().pending;
        *front = {p.front.x, p.front.y, p.front.z};
        *top = {p.top.x, p.top.y, p.top.z};
        return DS_OK;
    }
    HRESULT CommitDeferredSettings() override
    {
        // CatchUp runs before the lock is taken, the same order that every playback change in this
        // file uses.
        device_->CatchUp();
        std::lock_guard<std::mutex> hold(device_->GetMixer().Lock());
        device_->GetMixer().CommitDeferred();
        return DS_OK;
    }

private:
    // Shared by every listener setter: under the mixer lock, the change is handed to the listener
    // place together with the deferral flag.
    HRESULT Change(DWORD apply, auto change)
    {
        std::lock_guard<std::mutex> hold(device_->GetMixer().Lock());
        device_->GetMixer().Listener().Set(Deferred3D(apply), change);
        return DS_OK;
    }
    // Shared by the single-value getters: a null out pointer is refused; otherwise `read` picks
    // the value from the pending place under the lock.
    template <class T>
    HRESULT Get(T* out, auto read)
    {
        if (!out) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> hold(device_->GetMixer().Lock());
        *out = read(device_->GetMixer().Listener().pending);
        return DS_OK;
    }

    std::shared_ptr<AudioDevice> device_;
};

// The primary buffer stands for the device's output: while it is stopped the sound buffers are silent
// (music goes on); its 3D interface is the listener.
class PrimaryBuffer : public ComObject<IDirectSoundBuffer> {
public:
    PrimaryBuffer(std::shared_ptr<AudioDevice> device, bool with3D) : device_(std::move(device)), with3D_(with3D) {}

    // Hands out a new Listener only when the buffer was made with DSBCAPS_CTRL3D and the listener
    // interface is asked for; any other request leaves the out pointer null and returns
    // E_NOINTERFACE.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!with3D_ || !(iid == IID_IDirectSound3DListener)) return E_NOINTERFACE;
        *object = static_cast<IDirectSound3DListener*>(new Listener(device_));
        return S_OK;
    }
    // The primary buffer has no bytes of its own to write, so locking and seeking it are refused.
    HRESULT Lock(DWORD, DWORD, LPVOID*, DWORD*, LPVOID*, DWORD*, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Play(DWORD, DWORD, DWORD flags) override
    {
        // Only a looping Play is accepted, because the output runs until it is stopped; the
        // reserved value and the priority are ignored.
        if (!(flags & DSBPLAY_LOOPING)) return DSERR_INVALIDPARAM;
        return SetPlaying(true);
    }
    HRESULT Stop() override { return SetPlaying(false); }
    HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDCALL; }
    // No position is kept for the output, so both cursors read 0.
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override
    {
        if (play) *play = 0;
        if (write) *write = 0;
        return DS_OK;
    }
    // The output's own volume is not offered: the sound buffers carry theirs.
    HRESULT SetVolume(LONG) override { return DSERR_UNSUPPORTED; }
    HRESULT GetVolume(LONG*) override { return DSERR_UNSUPPORTED; }
    HRESULT GetStatus(DWORD* status) override
    {
        if (!status) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> hold(device_->GetMixer().Lock());
        *status = device_->GetMixer().VoicesAudible() ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 0;
        return DS_OK;
    }

private:
    // Play and Stop both end here: the device catches up, then the mixer's audible switch is set
    // under the lock. The switch acts on every secondary buffer at once.
    HRESULT SetPlaying(bool playing)
    {
        device_->CatchUp();
        std::lock_guard<std::mutex> hold(device_->GetMixer().Lock());
        device_->GetMixer().SetVoicesAudible(playing);
        return DS_OK;
    }

    std::shared_ptr<AudioDevice> device_;
    bool with3D_;
};

class SecondaryBuffer;

// The 3D interface of one secondary buffer. It stores nothing but the buffer pointer and passes
// each setting through the buffer's Change3D and Place3D.
class Buffer3D : public ComObject<IDirectSound3DBuffer> {
public:
    explicit Buffer3D(SecondaryBuffer* buffer);
    ~Buffer3D() override;

    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
    HRESULT GetPosition(D3DVECTOR* position) override;
    HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
    HRESULT GetVelocity(D3DVECTOR* velocity) override;
    HRESULT SetMinDistance(D3DVALUE distance, DWORD apply) override;
    HRESULT GetMinDistance(D3DVALUE* distance) override;
    HRESULT SetMaxDistance(D3DVALUE distance, DWORD apply) override;
    HRESULT GetMaxDistance(D3DVALUE* distance) override;
    HRESULT SetConeAngles(DWORD inside, DWORD outside, DWORD apply) override;
    HRESULT GetConeAngles(DWORD* inside, DWORD* outside) override;
    HRESULT SetConeOrientation(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
    HRESULT GetConeOrientation(D3DVECTOR* orientation) override;
    HRESULT SetConeOutsideVolume(LONG volume, DWORD apply) override;
    HRESULT GetConeOutsideVolume(LONG* volume) override;

private:
    HRESULT SetVector(Vector3 BufferPlace::*member, Vector3 value, DWORD apply);
    HRESULT GetVector(D3DVECTOR* out, Vector3 BufferPlace::*member);

    // Counted by AddRef in the constructor and released in the destructor, so the buffer cannot be
    // destroyed while this interface exists.
    SecondaryBuffer* buffer_;
};

// A sound buffer whose Voice is a member that the mixer holds by address from construction to
// destruction. The samples are shared through a shared_ptr, and every change to the voice happens
// under the mixer lock.
class SecondaryBuffer : public ComObject<IDirectSoundBuffer> {
public:
    SecondaryBuffer(std::shared_ptr<AudioDevice> device, DWORD flags, std::shared_ptr<SampleStore> samples)
        : device_(std::move(device)), flags_(flags)
    {
        voice_.samples = std::move(samples);
        voice_.positional = (flags & DSBCAPS_CTRL3D) != 0;
        std::lock_guard<std::mutex> hold(device_->GetMixer().Lock());
        // The mixer keeps &voice_, so the buffer must stay at this address until the destructor
        // removes it.
        device_->GetMixer().AddVoice(&voice_);
    }
    ~SecondaryBuffer() override
    {
        std::lock_guard<std::mutex> hold(device_->GetMixer().Lock());
        device_->GetMixer().RemoveVoice(&voice_);
    }

    // A new buffer over the same samples, with this one's volume and 3D settings, stopped at the start.
    SecondaryBuffer* Duplicate()
    {
        // The copy's constructor takes and releases the lock itself before the lock is taken
        // below; taking it first would hold the same mutex twice.
        auto* copy = new SecondaryBuffer(device_, flags_, voice_.samples);
        std::lock_guard<std::mutex> hold(device_->GetMixer().Lock());
        // Only volume and 3D place are copied, so playing, looping and position keep a new voice's
        // values. The samples are shared rather than copied, so a write through either buffer's
        // Lock reaches both.
        copy->voice_.volume = voice_.volume;
        copy->voice_.place = voice_.place;
        return copy;
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        // A Buffer3D is offered only to buffers made with DSBCAPS_CTRL3D, and each call makes a
        // new one.
        if (!voice_.positional || !(iid == IID_IDirectSound3DBuffer)) return E_NOINTERFACE;
        *object = static_cast<IDirectSound3DBuffer*>(new Buffer3D(this));
        return S_OK;
    }
    // Lock hands out pointers straight into the sample store, so Unlock has nothing to copy back.
    // A range that runs past the end continues at the start.
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2, DWORD* bytes2,
                 DWORD flags) override
    {
        if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
        std::vector<std::uint8_t>& store = voice_.samples->bytes;
        const DWORD size = static_cast<DWORD>(store.size());
        if (flags & DSBLOCK_ENTIREBUFFER) {
            offset = 0;
            bytes = size;
        }
        // The offset must lie inside the store and the length must be between 1 and the store
        // size, so a range can wrap at most once.
        if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
        // Example: with size 1000, offset 900 and 300 bytes, the first part is 100 bytes at byte
        // 900 and the second is 200 bytes at byte 0. With offset 100, all 300 bytes fit in the
        // first part, and the second part is null with 0 bytes.
        const DWORD first = std::min(bytes, size - offset);
        *part1 = store.data() + offset;
        *bytes1 = first;
        if (part2) *part2 = first < bytes ? store.data() : nullptr;
        if (bytes2) *bytes2 = bytes - first;
        // A range that wraps needs both second-part outputs; if either is null the call fails
        // after the first part has already been written out.
        if (first < bytes && (!part2 || !bytes2)) return DSERR_INVALIDPARAM;
        return DS_OK;
    }
    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DS_OK; }
    // A sound that starts is heard at once where it was last placed: deferred 3D settings wait only while
    // it already sounds.
    HRESULT Play(DWORD, DWORD, DWORD flags) override
    {
        return Change([&] {
            // Starting a silent buffer commits its deferred 3D place, while a buffer that is
            // already playing keeps its deferred settings waiting. Play never rewinds the
            // position.
            if (!voice_.playing) voice_.place.Commit();
            voice_.playing = true;
            voice_.looping = (flags & DSBPLAY_LOOPING) != 0;
            // The mixer is told that a sound starts on every Play, including a Play on a buffer
            // that is already playing.
            device_->GetMixer().SoundStarts();
        });
    }
    HRESULT Stop() override
    {
        return Change([&] { voice_.playing = false; });
    }
    HRESULT SetCurrentPosition(DWORD position) override
    {
        if (position >= voice_.samples->bytes.size()) return DSERR_INVALIDPARAM;
        // The byte offset is kept as a frame index, rounded down: with 4-byte frames, offset 10
        // becomes frame 2, and GetCurrentPosition then reports 8.
        return Change([&] { voice_.position = position / voice_.samples->format.FrameBytes(); });
    }
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override
    {
        std::lock_guard<std::mutex> hold(device_->GetMixer().Lock());
        // The play and write cursors are the same byte, the start of the current frame.
        const auto at = static_cast<DWORD>(voice_.position) * voice_.samples->format.FrameBytes();
        if (play) *play = at;
        if (write) *write = at;
        return DS_OK;
    }
    HRESULT SetVolume(LONG volume) override
    {
        // Volume control must have been asked for when the buffer was created; the value is in
        // DirectSound's hundredths of a decibel, from DSBVOLUME_MIN to DSBVOLUME_MAX.
        if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        return Change([&] { voice_.volume = volume; });
    }
    HRESULT GetVolume(LONG* volume) override
    {
        if (!volume) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> hold(device_->GetMixer().Lock());
        *volume = static_cast<LONG>(voice_.volume);
        return DS_OK;
    }
    HRESULT GetStatus(DWORD* status) override
    {
        if (!status) return DSERR_INVALIDPARAM;
        // The device catches up before the flags are read; looping is reported only while the
        // buffer plays.
        device_->CatchUp();
        std::lock_guard<std::mutex> hold(device_->GetMixer().Lock());
        *status = (voice_.playing ? DSBSTATUS_PLAYING : 0) | (voice_.playing && voice_.looping ? DSBSTATUS_LOOPING : 0);
        return DS_OK;
    }

    // The 3D interface's way in.
    HRESULT Change3D(DWORD apply, auto change)
    {
        // Reached only from Buffer3D. Under the mixer lock, the change goes to the voice's place
        // with the deferral flag, without the CatchUp that playback changes make first.
        std::lock_guard<std::mutex> hold(device_->GetMixer().Lock());
        voice_.place.Set(Deferred3D(apply), change);
        return DS_OK;
    }
    BufferPlace Place3D()
    {
        std::lock_guard<std::mutex> hold(device_->GetMixer().Lock());
        // Returns a copy of the pending place, so a caller that reads several fields sees one
        // consistent snapshot.
        return voice_.place.pending;
    }

private:
    // Every playback change goes through here: CatchUp runs before the lock is taken, then
    // `change` runs while the lock is held.
    HRESULT Change(auto change)
    {
        device_->CatchUp();
        std::lock_guard<std::mutex> hold(device_->GetMixer().Lock());
        change();
        return DS_OK;
    }

    std::shared_ptr<AudioDevice> device_;
    DWORD flags_;
    Voice voice_;
};

// The AddRef here and the Release in the destructor keep the secondary buffer alive while any 3D
// interface on it exists.
Buffer3D::Buffer3D(SecondaryBuffer* buffer) : buffer_(buffer) { buffer_->AddRef(); }
Buffer3D::~Buffer3D() { buffer_->Release(); }

// Position, velocity and cone orientation share this setter, chosen by member pointer; the lambda
// copies both the pointer and the value.
HRESULT Buffer3D::SetVector(Vector3 BufferPlace::*member, Vector3 value, DWORD apply)
{
    return buffer_->Change3D(apply, [=](BufferPlace& p) { p.*member = value; });
}

HRESULT Buffer3D::GetVector(D3DVECTOR* out, Vector3 BufferPlace::*member)
{
    if (!out) return DSERR_INVALIDPARAM;
    const Vector3 v = buffer_->Place3D().*member;
    *out = {v.x, v.y, v.z};
    return DS_OK;
}

HRESULT Buffer3D::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply)
{
    return SetVector(&BufferPlace::position, {x, y, z}, apply);
}

HRESULT Buffer3D::GetPosition(D3DVECTOR* position) { return GetVector(position, &BufferPlace::position); }

HRESULT Buffer3D::SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply)
{
    return SetVector(&BufferPlace::velocity, {x, y, z}, apply);
}

HRESULT Buffer3D::GetVelocity(D3DVECTOR* velocity) { return GetVector(velocity, &BufferPlace::velocity); }

HRESULT Buffer3D::SetMinDistance(D3DVALUE distance, DWORD apply)
{
    // A distance must be above zero, so 0 is refused.
    if (distance <= 0.0f) return DSERR_INVALIDPARAM;
    return buffer_->Change3D(apply, [=](BufferPlace& p) { p.minDistance = distance; });
}

HRESULT Buffer3D::GetMinDistance(D3DVALUE* distance)
{
    if (!distance) return DSERR_INVALIDPARAM;
    *distance = buffer_->Place3D().minDistance;
    return DS_OK;
}

HRESULT Buffer3D::SetMaxDistance(D3DVALUE distance, DWORD apply)
{
    if (distance <= 0.0f) return DSERR_INVALIDPARAM;
    return buffer_->Change3D(apply, [=](BufferPlace& p) { p.maxDistance = distance; });
}

HRESULT Buffer3D::GetMaxDistance(D3DVALUE* distance)
{
    if (!distance) return DSERR_INVALIDPARAM;
    *distance = buffer_->Place3D().maxDistance;
    return DS_OK;
}

HRESULT Buffer3D::SetConeAngles(DWORD inside, DWORD outside, DWORD apply)
{
    // Angles must satisfy inside <= outside <= DS3D_MAXCONEANGLE: for example, 30 and 90 pass,
    // while 90 and 30 are refused.
    if (inside > outside || outside > DS3D_MAXCONEANGLE) return DSERR_INVALIDPARAM;
    return buffer_->Change3D(apply, [=](BufferPlace& p) {
        p.coneInside = inside;
        p.coneOutside = outside;
    });
}

HRESULT Buffer3D::GetConeAngles(DWORD* inside, DWORD* outside)
{
    if (!inside || !outside) return DSERR_INVALIDPARAM;
    // One snapshot feeds both outputs, so inside and outside come from the same moment.
    const BufferPlace place = buffer_->Place3D();
    *inside = place.coneInside;
    *outside = place.coneOutside;
    return DS_OK;
}

HRESULT Buffer3D::SetConeOrientation(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply)
{
    return SetVector(&BufferPlace::coneOrientation, {x, y, z}, apply);
}

HRESULT Buffer3D::GetConeOrientation(D3DVECTOR* orientation)
{
    return GetVector(orientation, &BufferPlace::coneOrientation);
}

HRESULT Buffer3D::SetConeOutsideVolume(LONG volume, DWORD apply)
{
    // The cone's outside volume uses the same range as the buffer volume.
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    return buffer_->Change3D(apply, [=](BufferPlace& p) { p.coneOutsideVolume = volume; });
}

HRESULT Buffer3D::GetConeOutsideVolume(LONG* volume)
{
    if (!volume) return DSERR_INVALIDPARAM;
    *volume = static_cast<LONG>(buffer_->Place3D().coneOutsideVolume);
    return DS_OK;
}

// The device object returned by DirectSoundCreate; every buffer it makes shares its AudioDevice.
class DirectSound : public ComObject<IDirectSound> {
public:
    explicit DirectSound(std::shared_ptr<AudioDevice> device) : device_(std::move(device)) {}
    std::shared_ptr<AudioDevice> Device() const { return device_; }

    HRESULT SetCooperativeLevel(HWND, DWORD level) override
    {
        // The window is ignored; only the normal and priority levels are accepted.
        return level == DSSCL_NORMAL || level == DSSCL_PRIORITY ? DS_OK : DSERR_INVALIDPARAM;
    }

    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, IDirectSoundBuffer** buffer, LPUNKNOWN outer) override
    {
        if (!buffer) return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        // The output is set to null before any check, so every failure leaves *buffer null, and
        // aggregation is refused.
        if (outer) return DSERR_NOAGGREGATION;
        if (!desc || desc->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            // A primary buffer takes neither a size nor a format, and each call makes a new
            // PrimaryBuffer over the same device.
            if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
            *buffer = new PrimaryBuffer(device_, (desc->dwFlags & DSBCAPS_CTRL3D) != 0);
            return DS_OK;
        }
        if (!desc->lpwfxFormat || desc->dwBufferBytes == 0) return DSERR_INVALIDPARAM;
        const WAVEFORMATEX& wave = *desc->lpwfxFormat;
        auto samples = std::make_shared<SampleStore>();
        samples->format = {wave.nChannels, wave.wBitsPerSample, wave.nSamplesPerSec};
        // Only PCM in a format the mixer can play is accepted, and its block alignment must equal
        // one frame.
        if (wave.wFormatTag != WAVE_FORMAT_PCM || !IsPlayableFormat(samples->format) ||
            wave.nBlockAlign != samples->format.FrameBytes())
            return DSERR_BADFORMAT;
        // The size must be at least one frame and at most MaxBufferBytes; it does not have to be a
        // multiple of the frame size.
        if (desc->dwBufferBytes > MaxBufferBytes || desc->dwBufferBytes < wave.nBlockAlign) return DSERR_INVALIDPARAM;
        // 8-bit PCM is unsigned, with silence at 128; wider samples are signed, with silence at 0.
        const std::uint8_t silence = wave.wBitsPerSample == 8 ? 128 : 0;
        try {
            // A failed allocation comes back as DSERR_OUTOFMEMORY instead of an exception crossing
            // the COM boundary.
            samples->bytes.assign(desc->dwBufferBytes, silence);
        } catch (const std::bad_alloc&) {
            return DSERR_OUTOFMEMORY;
        }
        *buffer = new SecondaryBuffer(device_, desc->dwFlags, std::move(samples));
        return DS_OK;
    }

    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) override
    {
        if (!duplicate) return DSERR_INVALIDPARAM;
        *duplicate = nullptr;
        // Only secondary buffers made in this file can be duplicated; a primary buffer or one from
        // elsewhere is refused.
        auto* source = dynamic_cast<SecondaryBuffer*>(original);
        if (!source) return DSERR_INVALIDPARAM;
        *duplicate = source->Duplicate();
        return DS_OK;
    }

private:
    std::shared_ptr<AudioDevice> device_;
};

}  // namespace

// Lets the music performance reach the mixer of the device it is given.
std::shared_ptr<AudioDevice> DeviceOf(IDirectSound* directSound)
{
    // Returns nullptr for an IDirectSound that was not made by DirectSoundCreate here.
    auto* ours = dynamic_cast<DirectSound*>(directSound);
    return ours ? ours->Device() : nullptr;
}

}  // namespace platform::audio

// The device GUID is ignored and OpenAudioDevice supplies the device; if it returns none, the
// result is DSERR_NODRIVER with a null output.
HRESULT DirectSoundCreate(const GUID*, LPDIRECTSOUND* directSound, LPUNKNOWN outer)
{
    if (!directSound) return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    std::shared_ptr<platform::audio::AudioDevice> device = platform::audio::OpenAudioDevice();
    if (!device) return DSERR_NODRIVER;
    *directSound = new platform::audio::DirectSound(std::move(device));
    return DS_OK;
}
