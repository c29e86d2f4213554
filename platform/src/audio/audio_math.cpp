/*
 * Sound arithmetic for the DirectSound back end: volumes in hundredths of a decibel become linear
 * gains, distance and cone attenuation are computed, a constant-power stereo pan is taken from a
 * listener-relative position, and 8- or 16-bit PCM is resampled by linear interpolation into an
 * interleaved stereo float buffer. PlaceSource gives the distance and lateral offset that
 * DistanceGain and ConstantPowerPan turn into gains. ResampleAdd reads its frames through
 * ReadFrame, and ToSamples16 turns the mixed floats into 16-bit samples.
 */
#include "platform/audio_math.h"

#include <algorithm>
#include <cmath>

#include "audio/samples16.h"
#include "platform/cpu_features.h"

namespace platform {

float GainFromHundredthsOfDb(long volume)
{
    // Hundredths of a decibel map to amplitude as 10^(volume/2000), so -2000 gives 0.1 and 0 gives
    // 1; -10000 and below give silence rather than a tiny gain.
    if (volume <= -10000) return 0.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(volume) / 2000.0));
}

float DistanceGain(float distance, float minDistance, float rolloff)
{
    // Inverse-distance rolloff beyond minDistance: with minDistance 1 and rolloff 1, a source at 3
    // gives 1/(1+2) = 1/3. A non-positive minDistance turns attenuation off.
    if (distance <= minDistance || minDistance <= 0.0f) return 1.0f;
    return minDistance / (minDistance + rolloff * (distance - minDistance));
}

StereoGain ConstantPowerPan(float lateral)
{
    const float pan = std::clamp(lateral / PanHalfWidth, -1.0f, 1.0f);
    // Pan -1..1 becomes an angle of 0..pi/2, so left² + right² is 1: centre gives cos = sin ≈
    // 0.707, and pan -1 gives left 1, right 0.
    const float angle = (pan + 1.0f) * 0.78539816f;  // 0 .. pi/2
    return {std::cos(angle), std::sin(angle)};
}

namespace {

Vector3 Minus(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

}  // namespace

Placement PlaceSource(Vector3 source, Vector3 listener, Vector3 front, Vector3 top)
{
    const Vector3 offset = Minus(source, listener);
    const float distance = std::sqrt(Dot(offset, offset));
    // The right axis is top × front. With front (0,0,1) and top (0,1,0) it is (1,0,0), so lateral
    // is the offset's x; parallel or zero axes give lateral 0.
    const Vector3 right = Cross(top, front);
    const float length = std::sqrt(Dot(right, right));
    const float lateral = length > 0.0f ? Dot(offset, right) / length : 0.0f;
    return {distance, lateral};
}

float ConeGain(Vector3 toListener, Vector3 orientation, unsigned insideAngle, unsigned outsideAngle, long outsideVolume)
{
    if (insideAngle >= 360) return 1.0f;
    const float lengths = std::sqrt(Dot(toListener, toListener) * Dot(orientation, orientation));
    if (lengths <= 0.0f) return 1.0f;
    const float cosine = std::clamp(Dot(toListener, orientation) / lengths, -1.0f, 1.0f);
    const float angle = std::acos(cosine) * 57.2957795f * 2.0f;  // the full cone angle that just reaches the listener
    if (angle <= static_cast<float>(insideAngle)) return 1.0f;
    if (angle >= static_cast<float>(outsideAngle)) return GainFromHundredthsOfDb(outsideVolume);
    // Reached only when insideAngle < angle < outsideAngle, so the unsigned difference is
    // positive. The decibels are interpolated: with inside 90, outside 180 and the listener 60°
    // off axis, angle is 120 and share is 1/3, so an outsideVolume of -3000 becomes -1000.
    const float share = (angle - insideAngle) / static_cast<float>(outsideAngle - insideAngle);
    return GainFromHundredthsOfDb(std::lround(share * static_cast<float>(outsideVolume)));
}

bool IsPlayableFormat(const PcmFormat& format)
{
    return (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16) && format.rate >= 100 && format.rate <= 200000;
}

void ReadFrame(const PcmFormat& format, const std::uint8_t* data, std::size_t frame, float& left, float& right)
{
    const std::uint8_t* at = data + frame * format.FrameBytes();
    auto sample = [&](unsigned channel) {
        // 8-bit samples are unsigned around 128; 16-bit ones are signed little-endian, read byte
        // by byte.
        if (format.bitsPerSample == 8) return (static_cast<float>(at[channel]) - 128.0f) / 128.0f;
        const auto value = static_cast<std::int16_t>(at[channel * 2] | (at[channel * 2 + 1] << 8));
        return static_cast<float>(value) / 32768.0f;
    };
    left = sample(0);
    right = format.channels == 2 ? sample(1) : left;
}

std::size_t ResampleAdd(const ResampleRun& run, double& position, unsigned deviceRate, StereoGain gain, float* out,
                        std::size_t frames)
{
    if (run.frameCount == 0 || deviceRate == 0) return 0;
    // Source frames advanced per output frame: 22050 Hz into 44100 gives 0.5, so each source frame
    // spans two outputs. The caller carries position from one call to the next.
    const double step = static_cast<double>(run.format->rate) / deviceRate;
    const double end = static_cast<double>(run.frameCount);
    std::size_t made = 0;
    while (made < frames) {
        if (position >= end) {
            // A finished one-shot run stops early, and the count returned is then less than
            // frames.
            if (!run.looping) break;
            position = std::fmod(position, end);
        }
        const auto index = static_cast<std::size_t>(position);
        const float fraction = static_cast<float>(position - static_cast<double>(index));
        std::size_t next = index + 1;
        // The last frame interpolates towards frame 0 when looping, otherwise towards itself.
        if (next >= run.frameCount) next = run.looping ? 0 : index;
        float l0, r0, l1, r1;
        ReadFrame(*run.format, run.data, index, l0, r0);
        ReadFrame(*run.format, run.data, next, l1, r1);
        // Adds to out rather than overwriting, so several sources mix into one buffer.
        out[made * 2] += gain.left * (l0 + (l1 - l0) * fraction);
        out[made * 2 + 1] += gain.right * (r0 + (r1 - r0) * fraction);
        position += step;
        ++made;
    }
    return made;
}

namespace {

// Rounded half away from zero, as std::round rounds, by truncating the clipped value moved just under half a step
// away from zero (the float below 0.5: adding 0.5 itself would carry 0.49999997 up to 1), the same for every float,
// and without a call into the maths library for each sample of the output.
inline std::int16_t Rounded16(float value)
{
    // Clipping comes before rounding: 1.0 scales to 32768 and becomes 32767.
    const float scaled = std::clamp(value * 32768.0f, -32768.0f, 32767.0f);
    return static_cast<std::int16_t>(scaled + std::copysign(0.49999997f, scaled));
}

}  // namespace

std::int16_t ToSample16(float value) { return Rounded16(value); }

void ToSamples16Plain(const float* values, std::int16_t* out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) out[i] = Rounded16(values[i]);
}

// The output of every device buffer goes through here.
void ToSamples16(const float* values, std::int16_t* out, std::size_t count)
{
    if (CpuHas(CpuFeature::Sse2))
        ToSamples16Sse2(values, out, count);
    else
        ToSamples16Plain(values, out, count);
}

}  // namespace platform
