// The SSE2 twin of the 16-bit conversion; the plain loop finishes the last samples.
#include "audio/samples16.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace platform {

namespace {

// Four at a time, as the plain conversion: the sign of the clipped value carried over to the half step added.
__m128i Rounded32(__m128 values)
{
    const __m128 scaled = _mm_min_ps(_mm_max_ps(_mm_mul_ps(values, _mm_set1_ps(32768.0f)), _mm_set1_ps(-32768.0f)),
                                     _mm_set1_ps(32767.0f));
    const __m128 half = _mm_or_ps(_mm_set1_ps(0.49999997f), _mm_and_ps(scaled, _mm_set1_ps(-0.0f)));
    return _mm_cvttps_epi32(_mm_add_ps(scaled, half));
}

}  // namespace

void ToSamples16Sse2(const float* values, std::int16_t* out, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packs_epi32(Rounded32(_mm_loadu_ps(values + i)), Rounded32(_mm_loadu_ps(values + i + 4))));
    ToSamples16Plain(values + i, out + i, count - i);
}

}  // namespace platform

#endif
