// The consumer's checks, one source file each, so that the header is compiled into two
// files of one program, as any larger program has it. This header builds on the statistics
// too, so that each file includes the header twice, once through it, as a larger program's
// headers do.
#pragma once

#include <statistiky.hpp>

// A statistic of the consumer's own.
inline int range(const int* pole, int pocet)
{
    return maximum(pole, pocet) - minimum(pole, pocet);
}

int wrong_minimum_and_maximum(); // how many of the two, and the range built on them, are wrong
int wrong_mean_and_product();
