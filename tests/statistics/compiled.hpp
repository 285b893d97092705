#pragma once

// The statistics of statistiky.hpp as a program that uses them has them, compiled apart with
// the build's own optimization (compiled.cpp). The tests call these: GoogleTest's code around
// them needs no such optimization, and would take seconds more to compile with it.
namespace compiled {

int minimum(const int* pole, int pocet);
int maximum(const int* pole, int pocet);
double prumer(const int* pole, int pocet);
int soucin(const int* pole, int pocet);

} // namespace compiled
