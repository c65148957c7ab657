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
// fraction; it only comes with a colour of no alpha. Widening and narrowing
// both work within each 128-bit half, so the bytes come back to their places.
__attribute__((target("avx2"))) inline void blendEight(const std::uint32_t* from, std::uint32_t* to,
                                                       __m256i fraction, __m256i add) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    const __m256i low = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(bytes, zero), fraction);
    const __m256i high = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(bytes, zero), fraction);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                        _mm256_add_epi8(_mm256_packus_epi16(low, high), add));
}

// A colour of no alpha leaves every byte but, where the pixels have no
// alpha, the alpha byte, which SDL leaves zero.
__attribute__((target("avx2"))) void keepAvx2(const std::uint32_t* from, std::uint32_t* to,
                                              int count, const BlendWeights& weights) {
    alignas(32) std::uint8_t kept[32];
    for (int lane = 0; lane < 32; ++lane) {
        kept[lane] = weights.keep[placeOfLane(lane)] == 255 ? 0xFF : 0;
    }
    const __m256i mask = _mm256_load_si256(reinterpret_cast<const __m256i*>(kept));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_and_si256(bytes, mask));
    }
    if (i < count) {
        blendPixelsPortable(from + i, to + i, count - i, weights);
    }
}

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
    int i = 0;
    // Two at a time: a whole canvas is half a million pixels, and the loop's
    // own count and jump were a sixth of its cost.
    for (; i + 16 <= count; i += 16) {
        blendEight(from + i, to + i, fraction, add);
        blendEight(from + i + 8, to + i + 8, fraction, add);
    }
    if (i + 8 <= count) {
        blendEight(from + i, to + i, fraction, add);
        i += 8;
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
    // Alpha zero is the one colour that keeps a byte whole (keep = 255);
    // any other keeps every byte below 255.
    if (weights.keep[0] == 255) {
        keepAvx2(from, to, count, weights);
    } else {
        blendAvx2(from, to, count, weights);
    }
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
