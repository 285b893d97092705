#include "checks.hpp"

#include <statistiky.hpp>

int wrong_mean_and_product()
{
    const int x[] = {-3, 5, -7, 16, 1};
    const int pocet = 5;
    // Compared as a double holds it: 32-bit x86 returns it in a wider register. A sum of 12
    // over 5 elements is 2.4, which no whole-number division gives.
    const volatile double mean = prumer(x, pocet);
    return (mean != 12.0 / 5 ? 1 : 0) + (soucin(x, pocet) != 1680 ? 1 : 0);
}
