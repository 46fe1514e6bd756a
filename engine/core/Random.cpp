/*
 * Serves four kinds of random draw, each from its own generator, so using one does not shift the
 * sequence of another. All state sits in a single function-local object, created on first use with
 * seed 1, so unseeded runs repeat too. An installed function takes over its draw and leaves the
 * generator's state untouched; reseeding keeps installed functions in place.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <utility>

namespace eng {
namespace {

/// splitmix64-seeded xorshift128+ generator: small, fast, deterministic.
struct Generator {
    uint64_t s0 = 0, s1 = 0;
    void seed(uint64_t seed) {
        auto mix = [&seed]() {
            uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            return z ^ (z >> 31);
        };
        s0 = mix();
        s1 = mix();
        // An all-zero state would make next64() return zero forever.
        if ((s0 | s1) == 0) s1 = 1;
    }
    uint64_t next64() {
        uint64_t x = s0;
        const uint64_t y = s1;
        s0 = y;
        x ^= x << 23;
        s1 = x ^ y ^ (x >> 17) ^ (y >> 26);
        return s1 + y;
    }
    uint32_t next32() { return uint32_t(next64() >> 32); }
};

struct Sources {
    Generator cr, r32, ri, rr;
    std::function<int()> crFn;
    std::function<uint32_t()> r32Fn;
    std::function<int(int, int)> riFn;
    std::function<float(float, float)> rrFn;
    Sources() { seedAll(1); }
    void seedAll(uint64_t seed) {
        // Multiplying by 4 and adding 0..3 gives the four generators different seeds.
        cr.seed(seed * 4 + 0);
        r32.seed(seed * 4 + 1);
        ri.seed(seed * 4 + 2);
        rr.seed(seed * 4 + 3);
    }
};

Sources& src() {
    static Sources s;
    return s;
}

}  // namespace

int crand() {
    auto& s = src();
    if (s.crFn) return s.crFn();
    // Dropping one bit keeps the result in 0..2147483647, never negative.
    return int(s.cr.next32() >> 1);
}

uint32_t random32() {
    auto& s = src();
    if (s.r32Fn) return s.r32Fn();
    return s.r32.next32();
}

int randomInt(int a, int b) {
    auto& s = src();
    // Swapped before the override check, so a replacement also receives ordered bounds.
    if (a > b) std::swap(a, b);
    if (s.riFn) return s.riFn(a, b);
    // Widened to 64 bits because the full int range has 2^32 values, which would overflow int.
    const uint64_t span = uint64_t(int64_t(b) - int64_t(a)) + 1;
    // Rejection keeps the draw uniform for spans that do not divide 2^64.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        r = s.ri.next64();
    } while (r >= limit);
    return int(int64_t(a) + int64_t(r % span));
}

float randomReal(float a, float b) {
    auto& s = src();
    if (s.rrFn) return s.rrFn(a, b);
    // The top 53 bits fill a double's precision exactly.
    const double u = double(s.rr.next64() >> 11) * (1.0 / 9007199254740992.0);  // [0, 1)
    float v = float(double(a) + (double(b) - double(a)) * u);
    if (a < b && v >= b) v = std::nextafter(b, a);  // rounding must not reach the open end
    return v;
}

void seedRandom(uint64_t seed) { src().seedAll(seed); }

void setCRandSource(std::function<int()> fn) { src().crFn = std::move(fn); }
void setRandom32Source(std::function<uint32_t()> fn) { src().r32Fn = std::move(fn); }
void setRandomIntSource(std::function<int(int, int)> fn) { src().riFn = std::move(fn); }
void setRandomRealSource(std::function<float(float, float)> fn) { src().rrFn = std::move(fn); }

}  // namespace eng
