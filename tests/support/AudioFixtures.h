// Small sound and music files made by the tests themselves: WAVE files with chosen chunks and samples, Standard
// MIDI Files of a few notes or none and the parts to make damaged ones, and level measurements of mixed output.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

inline void AppendU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void AppendU16(std::string& out, std::uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// One RIFF chunk: tag, size, body, and the pad byte after an odd-sized body.
inline std::string Chunk(const std::string& tag, const std::string& body, bool pad = true)
{
    std::string out = tag;
    AppendU32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    if (pad && body.size() % 2) out += '\0';
    return out;
}

// The body of a PCM "fmt " chunk (16 bytes, or more with `extra` bytes after it).
inline std::string FormatBody(unsigned channels, unsigned rate, unsigned bits, const std::string& extra = "")
{
    std::string out;
    AppendU16(out, 1);
    AppendU16(out, static_cast<std::uint16_t>(channels));
    AppendU32(out, rate);
    AppendU32(out, rate * channels * bits / 8);
    AppendU16(out, static_cast<std::uint16_t>(channels * bits / 8));
    AppendU16(out, static_cast<std::uint16_t>(bits));
    return out + extra;
}

// A sine of `frames` 16-bit mono frames at `amplitude` (0..1).
inline std::string SineSamples16(std::size_t frames, unsigned rate, double hertz, double amplitude)
{
    std::string out;
    for (std::size_t i = 0; i < frames; ++i)
        AppendU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(
                           std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * hertz * i / rate)))));
    return out;
}

// "RIFF" size "WAVE" followed by the given chunks.
inline std::string RiffWave(const std::string& chunks)
{
    std::string out = "RIFF";
    AppendU32(out, static_cast<std::uint32_t>(4 + chunks.size()));
    return out + "WAVE" + chunks;
}

// A mono 16-bit WAVE file of a sine.
inline std::string SineWave(std::size_t frames, unsigned rate = 22050, double hertz = 440.0, double amplitude = 0.5)
{
    return RiffWave(Chunk("fmt ", FormatBody(1, rate, 16)) +
                    Chunk("data", SineSamples16(frames, rate, hertz, amplitude)));
}

// A MIDI variable-length number: 7 bits a byte, the high bit set on all but the last.
inline std::string MidiNumber(std::uint32_t value)
{
    std::string out(1, static_cast<char>(value & 0x7F));
    for (std::uint32_t rest = value >> 7; rest; rest >>= 7)
        out.insert(out.begin(), static_cast<char>(0x80 | (rest & 0x7F)));
    return out;
}

// A chunk of a Standard MIDI File: tag, big-endian length, body.
inline std::string MidiChunk(const std::string& tag, const std::string& body)
{
    std::string out = tag;
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((body.size() >> shift) & 0xFF);
    return out + body;
}

// The "MThd" chunk: format, number of tracks, ticks a quarter note.
inline std::string MidiHeader(std::uint16_t format, std::uint16_t tracks, std::uint16_t division)
{
    std::string body;
    for (std::uint16_t v : {format, tracks, division}) {
        body += static_cast<char>(v >> 8);
        body += static_cast<char>(v & 0xFF);
    }
    return MidiChunk("MThd", body);
}

inline const std::string MidiEndOfTrack("\xFF\x2F\0", 3);

// The smallest legal piece (26 bytes): one track that holds only its End-of-Track event, at tick 0.
inline std::string EmptyMidiFile() { return MidiHeader(0, 1, 96) + MidiChunk("MTrk", '\0' + MidiEndOfTrack); }

// A Standard MIDI File (format 0, 96 ticks a quarter at 120 beats a minute, so 192 ticks a second) that plays
// a chord on the piano for `ticks` ticks and ends.
inline std::string ChordMidiFile(std::uint32_t ticks = 96)
{
    std::string track;
    const unsigned char notes[] = {60, 64, 67};
    track += '\0';
    track += static_cast<char>(0xC0);  // program change: piano
    track += '\0';
    for (unsigned char note : notes) {
        track += '\0';
        track += static_cast<char>(0x90);
        track += static_cast<char>(note);
        track += static_cast<char>(110);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        track += MidiNumber(i == 0 ? ticks : 0);
        track += static_cast<char>(0x80);
        track += static_cast<char>(notes[i]);
        track += static_cast<char>(64);
    }
    track += '\0' + MidiEndOfTrack;
    return MidiHeader(0, 1, 96) + MidiChunk("MTrk", track);
}

// A legal piece that is merely dense: `pairs` notes, each switched on and off at once, `apart` ticks after the one
// before, on every channel but the drums' in turn, at a tempo of 1 us a quarter note and 0x7FFF ticks a quarter
// (so the whole piece is due within its first microsecond), ending a tick after its last note.
inline std::string DenseMidiFile(std::size_t pairs, std::uint32_t apart = 0)
{
    std::string track("\0\xFF\x51\x03\0\0\x01", 7);
    track.reserve(pairs * 8 + 16);
    for (std::size_t i = 0; i < pairs; ++i) {
        const char channel = static_cast<char>(i % 15 < 9 ? i % 15 : i % 15 + 1);
        const char key = static_cast<char>(24 + i % 96);
        track += MidiNumber(i == 0 ? 0 : apart);
        track += {static_cast<char>(0x90 | channel), key, 100, '\0', static_cast<char>(0x80 | channel), key, '\0'};
    }
    track += '\x01' + MidiEndOfTrack;
    return MidiHeader(0, 1, 0x7FFF) + MidiChunk("MTrk", track);
}

// A SoundFont 2 file of one preset on bank 0, program 0, whose one instrument has one zone that plays sample
// number `zoneSample`, looped while the note is held; the file holds one sample (a sine), so any other number
// refers to nothing.
inline std::string SoundFontFile(std::uint16_t zoneSample = 0)
{
    const auto name = [](const std::string& text) { return text + std::string(20 - text.size(), '\0'); };
    const auto bag = [](std::uint16_t generator) {
        std::string out;
        AppendU16(out, generator);
        AppendU16(out, 0);
        return out;
    };
    const auto generator = [](std::uint16_t kind, std::uint16_t amount) {
        std::string out;
        AppendU16(out, kind);
        AppendU16(out, amount);
        return out;
    };
    const auto preset = [&](const std::string& text, std::uint16_t firstBag) {
        std::string out = name(text);
        AppendU16(out, 0);  // program
        AppendU16(out, 0);  // bank
        AppendU16(out, firstBag);
        return out + std::string(12, '\0');  // library, genre, morphology
    };
    const auto instrument = [&](const std::string& text, std::uint16_t firstBag) {
        std::string out = name(text);
        AppendU16(out, firstBag);
        return out;
    };
    constexpr std::uint32_t Frames = 200, Padding = 46;  // a sample is followed by 46 frames of silence
    const auto sample = [&](const std::string& text, std::uint32_t start, std::uint32_t end) {
        std::string out = name(text);
        for (std::uint32_t v : {start, end, start + 8, end - 8, 22050u}) AppendU32(out, v);
        out += static_cast<char>(60);          // original key
        out += '\0';                           // pitch correction
        AppendU16(out, 0);                     // link
        AppendU16(out, start == end ? 0 : 1);  // mono
        return out;
    };
    constexpr std::uint16_t Instrument = 41, SampleId = 53, SampleModes = 54, LoopWhileHeld = 1;
    const std::string info = Chunk("ifil", std::string("\x02\0\x01\0", 4)) +
                             Chunk("isng", std::string("EMU8000\0", 8)) + Chunk("INAM", std::string("Test\0\0", 6));
    const std::string samples = SineSamples16(Frames, 22050, 440.0, 0.5) + std::string(Padding * 2, '\0');
    const std::string presets =
        Chunk("phdr", preset("Sine", 0) + preset("EOP", 1)) + Chunk("pbag", bag(0) + bag(1)) +
        Chunk("pmod", std::string(10, '\0')) + Chunk("pgen", generator(Instrument, 0) + generator(0, 0)) +
        Chunk("inst", instrument("Sine", 0) + instrument("EOI", 1)) + Chunk("ibag", bag(0) + bag(2)) +
        Chunk("imod", std::string(10, '\0')) +
        Chunk("igen", generator(SampleModes, LoopWhileHeld) + generator(SampleId, zoneSample) + generator(0, 0)) +
        Chunk("shdr", sample("Sine", 0, Frames) + sample("EOS", 0, 0));
    const auto list = [](const std::string& kind, const std::string& chunks) { return Chunk("LIST", kind + chunks); };
    const std::string body = "sfbk" + list("INFO", info) + list("sdta", Chunk("smpl", samples)) + list("pdta", presets);
    std::string out = "RIFF";
    AppendU32(out, static_cast<std::uint32_t>(body.size()));
    return out + body;
}

// Root-mean-square level (0..1) of one channel (0 left, 1 right) of interleaved stereo frames [from, to).
inline double Rms(const std::vector<std::int16_t>& stereo, int channel, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t f = from; f < to && f * 2 + 1 < stereo.size(); ++f, ++n) {
        const double v = stereo[f * 2 + channel] / 32768.0;
        sum += v * v;
    }
    return n ? std::sqrt(sum / n) : 0.0;
}

}  // namespace testsupport
