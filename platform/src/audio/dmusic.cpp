/*
 * Stands in for DirectMusic, with three objects made by CoCreateInstance. The loader reads a MIDI
 * file whole into a segment that carries its repeat count. The DirectMusic object records the
 * audio device behind a DirectSound object. The performance is bound to a device by Init and gets
 * a synthesiser in that device's mixer from AddPort; after that it plays segments, stops them and
 * takes volume and tempo. CloseDown, also run by the destructor, takes the synthesiser out of the
 * mixer and lets the device go.
 */
#include "platform/dmusic.h"

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/audio_device.h"
#include "audio/com_object.h"
#include "audio/midi_piece.h"
#include "audio/midi_synth.h"
#include "platform/audio_math.h"
#include "platform/files.h"
#include "platform/unique_file.h"

namespace platform::audio {

namespace {

// Music files larger than this are refused, unread. A piece is read and checked whole on the game's thread as it is
// loaded: 1 MiB (a quarter of a million events, six hundred times the largest of the game's tunes) takes a few
// milliseconds, where 8 MiB took a frame and more.
constexpr long MaxMidiFileBytes = 1024 * 1024;

// Converts at most limit UTF-16 units, stopping at a zero. A surrogate pair is combined (D83D DE00
// becomes 0x1F600, four bytes), and an unpaired surrogate is encoded on its own as three bytes.
std::string ToUtf8(const WCHAR* text, std::size_t limit)
{
    std::string out;
    for (std::size_t i = 0; i < limit && text[i] != 0; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < limit && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(ResolvePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The whole file, or false when it cannot be read or is larger than `limit`.
bool ReadWholeFile(const std::string& path, long limit, std::vector<std::uint8_t>& bytes)
{
    const UniqueFile file = OpenUniqueFile(path, "rb");
    // The size comes from seeking to the end. It is checked against limit before anything is
    // allocated, and a short read counts as failure.
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file.get());
    if (size < 0 || size > limit || std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    return std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

class Segment : public ComObject<IDirectMusicSegment> {
public:
    explicit Segment(std::shared_ptr<const MidiPiece> piece) : piece_(std::move(piece)) {}

    HRESULT SetRepeats(DWORD repeats) override
    {
        repeats_ = repeats;
        return S_OK;
    }
    HRESULT GetRepeats(DWORD* repeats) override
    {
        if (!repeats) return E_POINTER;
        *repeats = repeats_;
        return S_OK;
    }
    // Every segment of ours is a Standard MIDI File already: marking it so is accepted as it stands.
    HRESULT SetParam(REFGUID type, DWORD, DWORD, MUSIC_TIME, void*) override
    {
        return type == GUID_StandardMIDIFile ? S_OK : E_NOTIMPL;
    }

    const std::shared_ptr<const MidiPiece>& Piece() const { return piece_; }
    // The synthesiser's count of plays: repeats + 1, or -1 for ever.
    int Plays() const { return repeats_ >= 0x7FFFFFFE ? -1 : static_cast<int>(repeats_) + 1; }

private:
    std::shared_ptr<const MidiPiece> piece_;
    DWORD repeats_ = 0;
};

class Loader : public ComObject<IDirectMusicLoader> {
public:
    HRESULT GetObject(LPDMUS_OBJECTDESC desc, REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!desc || !(desc->dwValidData & DMUS_OBJ_FILENAME)) return E_INVALIDARG;
        if (!(iid == IID_IDirectMusicSegment)) return E_NOINTERFACE;
        // A class given alongside the file name must be the segment's.
        if ((desc->dwValidData & DMUS_OBJ_CLASS) && !(desc->guidClass == CLSID_DirectMusicSegment)) return E_INVALIDARG;
        std::string path = ToUtf8(desc->wszFileName, MAX_PATH);
        // A name is taken relative to the search folder unless it is marked as a full path or no
        // folder was set.
        if (!(desc->dwValidData & DMUS_OBJ_FULLPATH) && !folder_.empty()) path = folder_ + "/" + path;
        std::vector<std::uint8_t> bytes;
        // A file that is missing, unreadable or over MaxMidiFileBytes gives
        // DMUS_E_LOADER_FAILEDOPEN; one that MidiPiece::Read rejects gives
        // DMUS_E_UNSUPPORTED_STREAM.
        if (!ReadWholeFile(path, MaxMidiFileBytes, bytes)) return DMUS_E_LOADER_FAILEDOPEN;
        std::shared_ptr<const MidiPiece> piece = MidiPiece::Read(std::move(bytes));
        if (!piece) return DMUS_E_UNSUPPORTED_STREAM;
        *object = static_cast<IDirectMusicSegment*>(new Segment(std::move(piece)));
        return S_OK;
    }
    HRESULT SetSearchDirectory(REFGUID, const WCHAR* path, BOOL) override
    {
        if (!path) return E_POINTER;
        const std::string folder = ToUtf8(path, MAX_PATH);
        // A path that is not an existing folder is refused, and the earlier folder stays.
        if (!IsFolder(folder)) return DMUS_E_LOADER_BADPATH;
        folder_ = folder;
        return S_OK;
    }
    // The loader keeps no objects: every GetObject reads its file anew.
    HRESULT ClearCache(REFGUID) override { return S_OK; }
    // With nothing cached there is nothing to release; only a null object is an error.
    HRESULT ReleaseObject(IUnknown* object) override { return object ? S_OK : E_POINTER; }

private:
    std::string folder_;
};

class DirectMusic : public ComObject<IDirectMusic> {
public:
    HRESULT Activate(BOOL) override { return S_OK; }
    HRESULT SetDirectSound(LPDIRECTSOUND directSound, HWND) override
    {
        if (!directSound) return E_INVALIDARG;
        // Only a DirectSound object of ours has a device; any other is refused, and the earlier
        // device is kept.
        std::shared_ptr<AudioDevice> device = DeviceOf(directSound);
        if (!device) return E_INVALIDARG;
        device_ = std::move(device);
        return S_OK;
    }
    std::shared_ptr<AudioDevice> Device() const { return device_; }

private:
    std::shared_ptr<AudioDevice> device_;
};

class Performance : public ComObject<IDirectMusicPerformance> {
public:
    ~Performance() override { CloseDown(); }

    HRESULT Init(IDirectMusic** music, LPDIRECTSOUND directSound, HWND) override
    {
        // A performance is bound to one device; a second Init before CloseDown fails.
        if (device_) return DMUS_E_NOT_INIT;
        std::shared_ptr<AudioDevice> device = directSound ? DeviceOf(directSound) : nullptr;
        // The DirectSound object comes first; failing that, the device that a DirectMusic object
        // of ours was given through SetDirectSound.
        if (!device && music && *music)
            if (auto* ours = dynamic_cast<DirectMusic*>(*music)) device = ours->Device();
        if (!device) return E_INVALIDARG;
        device_ = std::move(device);
        return S_OK;
    }
    HRESULT AddPort(IUnknown*) override
    {
        if (!device_) return DMUS_E_NOT_INIT;
        // There is one synthesiser per performance: further AddPort calls succeed without making
        // another.
        if (synth_) return S_OK;
        std::shared_ptr<MidiSynth> synth = device_->MusicSynths().Make(device_->GetMixer().Rate());
        if (!synth) return DMUS_E_NO_SOUNDFONT;
        // A master volume set earlier through SetGlobalParam is applied before the mixer can
        // render the synthesiser.
        synth->SetGain(GainFromHundredthsOfDb(volume_));
        // synth_ is set and the source added under the mixer's lock, since the device's callback
        // pulls from the mixer on its own thread.
        std::lock_guard<std::mutex> hold(device_->GetMixer().Lock());
        synth_ = std::move(synth);
        device_->GetMixer().AddSource(synth_);
        return S_OK;
    }
    // The synthesiser takes the piece at the start of its next render; the game's thread does not wait for it.
    HRESULT PlaySegment(IDirectMusicSegment* segment, DWORD, REFERENCE_TIME, IUnknown** state) override
    {
        if (state) *state = nullptr;
        auto* ours = dynamic_cast<Segment*>(segment);
        if (!ours) return E_POINTER;
        // Without AddPort there is no synthesiser to play on.
        if (!synth_) return DMUS_E_NOT_INIT;
        // CatchUp runs before the lock is taken, as it requires; on the null device it mixes up to
        // the fake clock before the piece changes.
        device_->CatchUp();
        synth_->Play(ours->Piece(), ours->Plays());
        std::lock_guard<std::mutex> hold(device_->GetMixer().Lock());
        device_->GetMixer().SoundStarts();
        return S_OK;
    }
    HRESULT Stop(IDirectMusicSegment*, IUnknown*, MUSIC_TIME, DWORD) override
    {
        if (!synth_) return S_OK;
        device_->CatchUp();
        synth_->Stop();
        return S_OK;
    }
    HRESULT SetGlobalParam(REFGUID type, void* param, DWORD size) override
    {
        if (!param) return E_POINTER;
        if (type == GUID_PerfAutoDownload) return size == sizeof(BOOL) ? S_OK : E_INVALIDARG;
        if (type == GUID_PerfMasterVolume && size == sizeof(LONG)) {
            // The volume is kept even without a synthesiser, and AddPort applies it later.
            volume_ = *static_cast<LONG*>(param);
            return ChangeSynth([&](MidiSynth& synth) { synth.SetGain(GainFromHundredthsOfDb(volume_)); });
        }
        if (type == GUID_PerfMasterTempo && size == sizeof(float)) {
            const float tempo = *static_cast<float*>(param);
            // Tempo must lie within 0.01..100; a NaN fails the comparison and is refused too.
            if (!(tempo >= 0.01f && tempo <= 100.0f)) return E_INVALIDARG;
            return ChangeSynth([&](MidiSynth& synth) { synth.SetTempo(tempo); });
        }
        // Any other parameter, or a known one of the wrong size, is refused.
        return E_INVALIDARG;
    }
    HRESULT CloseDown() override
    {
        if (synth_) {
            {
                std::lock_guard<std::mutex> hold(device_->GetMixer().Lock());
                // The synthesiser leaves the mixer under its lock and is handed to LetGo only
                // after the lock is released.
                device_->GetMixer().RemoveSource(synth_.get());
            }
            device_->MusicSynths().LetGo(std::move(synth_));  // or it goes at the end of a render that still has it
        }
        device_.reset();
        return S_OK;
    }

private:
    HRESULT ChangeSynth(auto change)
    {
        if (synth_) change(*synth_);
        return S_OK;
    }

    std::shared_ptr<AudioDevice> device_;
    std::shared_ptr<MidiSynth> synth_;
    LONG volume_ = 0;
};

}  // namespace

}  // namespace platform::audio

HRESULT CoCreateInstance(REFCLSID classId, LPUNKNOWN outer, DWORD, REFIID iid, void** object)
{
    using namespace platform::audio;
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return E_INVALIDARG;
    // Each class is made only for its own interface; any other pair gives
    // CLASS_E_CLASSNOTAVAILABLE with *object left null.
    if (classId == CLSID_DirectMusic && iid == IID_IDirectMusic) {
        *object = static_cast<IDirectMusic*>(new DirectMusic());
    } else if (classId == CLSID_DirectMusicLoader && iid == IID_IDirectMusicLoader) {
        *object = static_cast<IDirectMusicLoader*>(new Loader());
    } else if (classId == CLSID_DirectMusicPerformance && iid == IID_IDirectMusicPerformance) {
        *object = static_cast<IDirectMusicPerformance*>(new Performance());
    } else {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return S_OK;
}
