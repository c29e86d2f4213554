// The device's signed 16-bit samples from the mixed float ones, each clipped and rounded half away from zero: plain,
// and with SSE2 eight at a time (the same samples for every float). ToSamples16 takes the SSE2 one where CpuHas says
// the processor has it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

void ToSamples16Plain(const float* values, std::int16_t* out, std::size_t count);
void ToSamples16Sse2(const float* values, std::int16_t* out, std::size_t count);

}  // namespace platform
