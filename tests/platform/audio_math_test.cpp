/*
 * Checks the audio mixing arithmetic against worked numbers. The cases cover turning volumes in
 * hundredths of a decibel into gains, inverse-distance and cone attenuation, and constant-power
 * panning. They also cover placing a source relative to where the listener faces, reading 8- and
 * 16-bit PCM frames, linear resampling into an interleaved stereo float buffer, and conversion to
 * 16-bit samples. Each function is called on its own with literal inputs. The one shared state is
 * the CPU feature override, which the last test sets both ways and then clears.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/audio_math.h"
#include "platform/cpu_features.h"

namespace platform {

// The cases fit gain = 10^(volume / 2000): -600 gives 10^-0.3 ≈ 0.5012 and -2000 gives 0.1. At
// -10000 and below the gain is exactly 0, while positive volumes amplify, 1000 giving √10 ≈
// 3.1623.
TEST(AudioMath, GainFromHundredthsOfDecibel)
{
    struct Case {
        long volume;
        float gain;
    } cases[] = {{0, 1.0f},           {-600, 0.5012f}, {-1000, 0.3162f}, {-2000, 0.1f},  {-6000, 0.001f},
                 {-9999, 1.0012e-5f}, {-10000, 0.0f},  {-20000, 0.0f},   {1000, 3.1623f}};
    // The tolerance is 0.1% of the expected gain plus a tiny absolute term, so small gains are not
    // swamped and the zero cases still need a value near 0.
    for (const Case& c : cases) EXPECT_NEAR(GainFromHundredthsOfDb(c.volume), c.gain, c.gain * 1e-3 + 1e-7) << c.volume;
}

// The cases fit min / (min + rolloff × (distance − min)), with distances up to min giving 1. At
// 210 with min 10 and rolloff 0.05 that is 10 / (10 + 10) = 0.5; rolloff 0 keeps full gain at any
// distance.
TEST(AudioMath, InverseDistanceModel)
{
    struct Case {
        float distance, minDistance, rolloff, gain;
    } cases[] = {
        {0.0f, 10.0f, 0.05f, 1.0f},       {10.0f, 10.0f, 0.05f, 1.0f}, {210.0f, 10.0f, 0.05f, 0.5f},
        {410.0f, 10.0f, 0.05f, 1.0f / 3}, {20.0f, 10.0f, 1.0f, 0.5f},  {1000.0f, 10.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DistanceGain(c.distance, c.minDistance, c.rolloff), c.gain, 1e-5) << c.distance << " " << c.rolloff;
}

// The lateral offsets include values past ±320, where the pan must clamp. Left² + right² stays 1
// throughout, so loudness does not change as the source moves across.
TEST(AudioMath, ConstantPowerPanKeepsPowerAndClampsAtTheSides)
{
    for (float lateral : {-1000.0f, -320.0f, -160.0f, 0.0f, 80.0f, 320.0f, 5000.0f}) {
        const StereoGain g = ConstantPowerPan(lateral);
        EXPECT_NEAR(g.left * g.left + g.right * g.right, 1.0f, 1e-5) << lateral;
    }
    EXPECT_NEAR(ConstantPowerPan(0.0f).left, std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(ConstantPowerPan(0.0f).right, std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(ConstantPowerPan(320.0f).left, 0.0f, 1e-5);
    EXPECT_NEAR(ConstantPowerPan(-320.0f).right, 0.0f, 1e-5);
    EXPECT_GT(ConstantPowerPan(100.0f).right, ConstantPowerPan(50.0f).right);
}

// The cases fit cone angles given as full widths and halved. In the halfway case the listener is
// 45° off axis, halfway between 0 and 90. The gain 0.31623 is that of -1000, half the outside
// volume of -2000, so the attenuation is interpolated in hundredths of a decibel. A 360 cone, or a
// listener at the source, keeps full gain.
TEST(AudioMath, ConeGainByTheAngleToTheListener)
{
    const Vector3 ahead{0, 0, 1};
    struct Case {
        const char* what;
        Vector3 toListener;
        unsigned inside, outside;
        long outsideVolume;
        float gain;
    } cases[] = {
        {"no cone", {0, 0, -1}, 360, 360, -10000, 1.0f},
        {"straight ahead", {0, 0, 5}, 30, 90, -2000, 1.0f},
        {"behind", {0, 0, -5}, 30, 90, -2000, 0.1f},
        {"at the side, outside 90", {5, 0, 0}, 30, 90, -2000, 0.1f},
        {"halfway between the cones", {0.70710678f, 0, 0.70710678f}, 0, 180, -2000, 0.31623f},
        {"listener at the source", {0, 0, 0}, 30, 90, -2000, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ConeGain(c.toListener, ahead, c.inside, c.outside, c.outsideVolume), c.gain, 1e-3) << c.what;
    EXPECT_FLOAT_EQ(ConeGain({1, 0, 0}, {0, 0, 0}, 0, 0, -10000), 1.0f);  // no orientation, no cone
}

// The cases fit a right-hand vector of top × front, which is +x when facing +z. A source 280 to
// the right gives lateral 280 and distance 280; one 200 above gives lateral 0 and distance 200.
TEST(AudioMath, PlacementUsesTheListenersRightHandSide)
{
    const Vector3 front{0, 0, 1}, top{0, 1, 0};
    // Screen (x, y) is placed at (x, -y, 0); the listener stands at the screen centre.
    const Placement right = PlaceSource({600, -240, 0}, {320, -240, 0}, front, top);
    EXPECT_NEAR(right.lateral, 280.0f, 1e-3);
    EXPECT_NEAR(right.distance, 280.0f, 1e-3);
    const Placement above = PlaceSource({320, -40, 0}, {320, -240, 0}, front, top);
    EXPECT_NEAR(above.lateral, 0.0f, 1e-3);
    EXPECT_NEAR(above.distance, 200.0f, 1e-3);
    // Turned round (facing -z), the sides swap.
    EXPECT_NEAR(PlaceSource({600, -240, 0}, {320, -240, 0}, {0, 0, -1}, top).lateral, -280.0f, 1e-3);
}

// 8-bit samples are unsigned, with 128 as zero, and scaled by 1/128, so 0 reads -1 and 255 reads
// 127/128. 16-bit samples are scaled by 1/32768. In mono the one sample goes to both channels.
TEST(AudioMath, ReadsEightAndSixteenBitMonoAndStereo)
{
    const std::uint8_t mono8[] = {0, 128, 255};
    const std::uint8_t stereo16[] = {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40, 0x00, 0x00};
    float l, r;
    ReadFrame({1, 8, 8000}, mono8, 0, l, r);
    EXPECT_FLOAT_EQ(l, -1.0f);
    EXPECT_FLOAT_EQ(r, -1.0f);
    ReadFrame({1, 8, 8000}, mono8, 1, l, r);
    EXPECT_FLOAT_EQ(l, 0.0f);
    ReadFrame({1, 8, 8000}, mono8, 2, l, r);
    EXPECT_FLOAT_EQ(l, 127.0f / 128.0f);
    ReadFrame({2, 16, 8000}, stereo16, 0, l, r);
    EXPECT_FLOAT_EQ(l, -1.0f);
    EXPECT_FLOAT_EQ(r, 32767.0f / 32768.0f);
    ReadFrame({2, 16, 8000}, stereo16, 1, l, r);
    EXPECT_FLOAT_EQ(l, 0.5f);
    EXPECT_FLOAT_EQ(r, 0.0f);
    // Three channels, 12 bits and a zero rate are each refused.
    EXPECT_FALSE(IsPlayableFormat({3, 16, 8000}));
    EXPECT_FALSE(IsPlayableFormat({1, 12, 8000}));
    EXPECT_FALSE(IsPlayableFormat({1, 16, 0}));
}

TEST(AudioMath, LinearResamplingToTheDeviceRate)
{
    // A 16-bit mono ramp 0, 0.25, 0.5 at half the device rate: each source frame lasts two output frames,
    // the second one halfway to the next.
    const std::int16_t ramp[] = {0, 8192, 16384};
    const PcmFormat format{1, 16, 22050};
    const ResampleRun run{&format, reinterpret_cast<const std::uint8_t*>(ramp), 3, false};
    std::vector<float> out(16, 0.0f);
    double position = 0.0;
    // Out is interleaved left and right, here at gains 1 and 0.5. Only 6 of the 8 frames asked for
    // are made: at step 0.5 the run of 3 frames ends after source position 2.5. That last frame
    // holds 0.5 rather than fading toward silence.
    const std::size_t made = ResampleAdd(run, position, 44100, {1.0f, 0.5f}, out.data(), 8);
    ASSERT_EQ(made, 6u);
    const float expected[] = {0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.5f};
    for (std::size_t i = 0; i < made; ++i) {
        EXPECT_NEAR(out[i * 2], expected[i], 1e-6) << i;
        EXPECT_NEAR(out[i * 2 + 1], expected[i] * 0.5f, 1e-6) << i;
    }
    // Looping wraps to the start and never ends; a double rate skips every other frame.
    const ResampleRun loop{&format, reinterpret_cast<const std::uint8_t*>(ramp), 3, true};
    std::vector<float> looped(16, 0.0f);
    // The position is reset because the first run may have moved it.
    position = 0.0;
    // At 11025 against 44100 the step is 2 source frames. Output frame 1 reads source frame 2
    // (0.5), and frame 2 wraps to source 4 mod 3 = 1, giving 8192 / 32768. All 4 frames asked for
    // are made.
    EXPECT_EQ(ResampleAdd(loop, position, 11025, {1.0f, 1.0f}, looped.data(), 4), 4u);
    EXPECT_NEAR(looped[2], 0.5f, 1e-6);
    EXPECT_NEAR(looped[4], 8192 / 32768.0f, 1e-6);
}

// Scaling is by 32768, so 0.5 gives 16384, and values past ±1 clip to the int16 ends.
TEST(AudioMath, ToSample16Clips)
{
    EXPECT_EQ(ToSample16(0.0f), 0);
    EXPECT_EQ(ToSample16(0.5f), 16384);
    EXPECT_EQ(ToSample16(2.0f), 32767);
    EXPECT_EQ(ToSample16(-2.0f), -32768);
}

// A device buffer's samples converted together come out as each rounded half away from zero and clipped, wherever
// they stand in the buffer (eight at a time or one at a time): halves of a step, the float just under half a step,
// signed zeros, the clipping edges and beyond, infinities.
TEST(AudioMath, SamplesConvertedTogetherRoundHalfAwayAndClip)
{
    // One 16-bit step as a float; values written in steps put the rounding cases exactly on
    // halves.
    const float step = 1.0f / 32768.0f;
    const std::vector<float> values = {0.0f,
                                       -0.0f,
                                       0.5f * step,
                                       -0.5f * step,
                                       0.49999997f * step,
                                       -0.49999997f * step,
                                       1.5f * step,
                                       -1.5f * step,
                                       2.5f * step,
                                       -2.5f * step,
                                       32766.5f * step,
                                       32767.5f * step,
                                       -32767.5f * step,
                                       -32768.5f * step,
                                       1.0f,
                                       -1.0f,
                                       3.0f,
                                       -3.0f,
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       1e-40f,
                                       0.3f,
                                       -0.7f};
    for (const bool sse2 : {false, true}) {
        SCOPED_TRACE(sse2 ? "with SSE2" : "plain");
        // Forcing the feature off and then on runs the plain and the SSE2 conversions on the same
        // inputs.
        platform::OverrideCpuFeature(platform::CpuFeature::Sse2, sse2);
        for (std::size_t offset = 0; offset < 8; ++offset) {
            // Leading zeros, 0 to 7 of them, shift where each value falls relative to groups of
            // eight; the zeros themselves are not checked.
            std::vector<float> buffer(offset, 0.0f);
            buffer.insert(buffer.end(), values.begin(), values.end());
            std::vector<std::int16_t> out(buffer.size());
            ToSamples16(buffer.data(), out.data(), buffer.size());
            for (std::size_t i = 0; i < values.size(); ++i) {
                // std::round rounds halves away from zero, so 2.5 steps give 3 and -2.5 give -3.
                // The clamp turns 32767.5 steps (rounded to 32768) and +infinity into 32767, and
                // -32768.5 steps and -infinity into -32768. The subnormal 1e-40 gives 0.
                const float expected = std::clamp(std::round(values[i] * 32768.0f), -32768.0f, 32767.0f);
                EXPECT_EQ(out[offset + i], static_cast<std::int16_t>(expected)) << values[i] << " at " << offset + i;
            }
        }
    }
    // Clearing the override lets later tests run on the CPU's own features.
    platform::OverrideCpuFeature(platform::CpuFeature::Sse2, std::nullopt);
}

}  // namespace platform
