#pragma once

#include <cassert>
#include <cstdint>
#include <limits>
#include <type_traits>

// The wrap-around results of soucin are those of 32-bit two's complement.
static_assert(std::is_same_v<int, std::int32_t> && std::is_same_v<unsigned, std::uint32_t>,
              "int and unsigned must be the 32-bit types");

// Smallest of pole[0..pocet-1], a tie gives that value; needs pocet >= 1 readable elements.
inline int minimum(const int* pole, int pocet)
{
    assert(pocet >= 1);
    int m = pole[0];
    for (int i = 1; i < pocet; i++) {
        if (pole[i] < m) {
            m = pole[i];
        }
    }
    return m;
}

// Largest of pole[0..pocet-1], a tie gives that value; needs pocet >= 1 readable elements.
inline int maximum(const int* pole, int pocet)
{
    assert(pocet >= 1);
    int m = pole[0];
    for (int i = 1; i < pocet; i++) {
        if (pole[i] > m) {
            m = pole[i];
        }
    }
    return m;
}

// Mean of pole[0..pocet-1]; pocet 0 gives NaN. The sum is exact, in 64 bits, for any int count,
// and the mean is its one division by pocet: correctly rounded while the sum's magnitude is at
// most 2^53, beyond which the sum is itself rounded to a double before the division.
inline double prumer(const int* pole, int pocet)
{
    // 0.0 / 0.0 is undefined in C++, so the NaN of an empty view is returned, not computed.
    if (pocet == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    long long s = 0;
    for (int i = 0; i < pocet; i++) {
        s += pole[i];
    }
    return static_cast<double>(s) / static_cast<double>(pocet);
}

// Product of pole[0..pocet-1] wrapped modulo 2^32 and read as signed; pocet 0 gives 1.
inline int soucin(const int* pole, int pocet)
{
    // Unsigned arithmetic wraps by definition, where signed overflow would be undefined;
    // since C++20 the conversion back to int keeps the low 32 bits as two's complement.
    // Multiplying the elements in pairs leaves the running product one multiplication to
    // wait on per two elements, which doubles its speed where the compiler keeps a single
    // chain of them; wrapped multiplication is associative, so the result is the same.
    unsigned n = 1;
    int i = 0;
    for (; i + 1 < pocet; i += 2) {
        n *= static_cast<unsigned>(pole[i]) * static_cast<unsigned>(pole[i + 1]);
    }
    if (i < pocet) {
        n *= static_cast<unsigned>(pole[i]);
    }
    return static_cast<int>(n);
}
