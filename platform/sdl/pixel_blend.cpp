#include "platform/sdl/pixel_blend.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELORA_HAS_AVX2_PATH 1
#endif

namespace velora::platform::sdl {
namespace {

// x / 255 for any x up to 255 * 255, without a division.
std::uint32_t div255(std::uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// Four pixels' bytes, and the same widened so that a byte times a byte fits.
using PixelBytes = std::uint8_t __attribute__((vector_size(16)));
using WidePixelBytes = std::uint16_t __attribute__((vector_size(32)));
constexpr int kPortablePixels = 4;

int placeOfLane(int lane) {
    return SDL_BYTEORDER == SDL_LIL_ENDIAN ? lane % 4 : 3 - lane % 4;
}

#ifdef VELORA_HAS_AVX2_PATH

// Eight pixels at a time, each byte in a 16-bit lane; x * keep / 255 rounded
// down is x times a 16-bit fraction above keep / 255, its top half: the
// fraction's excess times any byte stays under 1/255, the least any
// x * keep / 255 falls short of the next whole number. keep = 255 has no such
// fraction; it only comes with a colour of no alpha.
__attribute__((target("avx2"))) void blendAvx2(const std::uint32_t* from, std::uint32_t* to,
                                               int count, const BlendWeights& weights) {
    alignas(32) std::uint16_t fractions[16];
    alignas(32) std::uint8_t adds[32];
    for (int lane = 0; lane < 16; ++lane) {
        const std::uint32_t keep = weights.keep[placeOfLane(lane)];
        fractions[lane] = static_cast<std::uint16_t>((keep * 65536 + 254) / 255);
    }
    for (int lane = 0; lane < 32; ++lane) {
        adds[lane] = weights.add[placeOfLane(lane)];
    }
    const __m256i fraction = _mm256_load_si256(reinterpret_cast<const __m256i*>(fractions));
    const __m256i add = _mm256_load_si256(reinterpret_cast<const __m256i*>(adds));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        // Widening and narrowing both work within each 128-bit half, so the
        // bytes come back to their places.
        const __m256i low = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(bytes, zero), fraction);
        const __m256i high = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(bytes, zero), fraction);
        const __m256i blended = _mm256_add_epi8(_mm256_packus_epi16(low, high), add);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), blended);
    }
    if (i < count) {
        blendPixelsPortable(from + i, to + i, count - i, weights);
    }
}

bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2") != 0;
    return have;
}

#endif

}  // namespace

BlendWeights blendWeights(SDL_Color color, bool alpha) {
    const std::uint32_t a = color.a;
    const auto keep = static_cast<std::uint16_t>(255 - a);
    BlendWeights weights{
        {keep, keep, keep, static_cast<std::uint16_t>(alpha ? keep : 0)},
        {static_cast<std::uint8_t>(div255(color.b * a)),
         static_cast<std::uint8_t>(div255(color.g * a)),
         static_cast<std::uint8_t>(div255(color.r * a)), static_cast<std::uint8_t>(alpha ? a : 0)}};
    return weights;
}

void blendPixelsPortable(const std::uint32_t* from, std::uint32_t* to, int count,
                         const BlendWeights& weights) {
    WidePixelBytes keepLanes{};
    WidePixelBytes addLanes{};
    for (int lane = 0; lane < 4 * kPortablePixels; ++lane) {
        keepLanes[lane] = weights.keep[placeOfLane(lane)];
        addLanes[lane] = weights.add[placeOfLane(lane)];
    }
    int i = 0;
    for (; i + kPortablePixels <= count; i += kPortablePixels) {
        PixelBytes bytes;
        std::memcpy(&bytes, from + i, sizeof bytes);
        // div255 spelt out: the vectors are twice what a register holds,
        // which is no type to pass to a function.
        const WidePixelBytes weighted = __builtin_convertvector(bytes, WidePixelBytes) * keepLanes;
        bytes =
            __builtin_convertvector(((weighted + 1 + (weighted >> 8)) >> 8) + addLanes, PixelBytes);
        std::memcpy(to + i, &bytes, sizeof bytes);
    }
    for (; i < count; ++i) {
        std::uint32_t blended = 0;
        for (int place = 0; place < 4; ++place) {
            const std::uint32_t value = (from[i] >> (8 * place)) & 0xFF;
            blended |= (div255(value * weights.keep[place]) + weights.add[place]) << (8 * place);
        }
        to[i] = blended;
    }
}

bool blendPixelsAvx2(const std::uint32_t* from, std::uint32_t* to, int count,
                     const BlendWeights& weights) {
#ifdef VELORA_HAS_AVX2_PATH
    if (!haveAvx2()) {
        return false;
    }
    for (const std::uint16_t keep : weights.keep) {
        if (keep > 254) {
            blendPixelsPortable(from, to, count, weights);
            return true;
        }
    }
    blendAvx2(from, to, count, weights);
    return true;
#else
    (void)from;
    (void)to;
    (void)count;
    (void)weights;
    return false;
#endif
}

void blendPixels(const std::uint32_t* from, std::uint32_t* to, int count,
                 const BlendWeights& weights) {
    if (!blendPixelsAvx2(from, to, count, weights)) {
        blendPixelsPortable(from, to, count, weights);
    }
}

}  // namespace velora::platform::sdl
