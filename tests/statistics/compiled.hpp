#pragma once

#include "statistics_list.hpp"

// The statistics of statistiky.hpp as a program that uses them has them, compiled apart as the
// program is, with the build's own optimization, which compiled.cpp holds itself to. The tests call
// these: GoogleTest's code around them needs no such optimization, and would take seconds more
// to compile with it.
namespace compiled {

#define POLE_DECLARED(type, name) type name(const int* pole, int pocet);
POLE_STATISTICS(POLE_DECLARED)
#undef POLE_DECLARED

} // namespace compiled
