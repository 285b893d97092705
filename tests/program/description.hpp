// What the program prints, said once for all of its tests: every expectation follows from
// these. They are the tests' own, not the program's, so that a change made to one side alone
// fails. report_shape.cmake reads the header from here, for the checks outside GoogleTest.
#pragma once

#include <array>
#include <climits>
#include <string_view>

constexpr int count = 20; // values drawn and listed
constexpr int bound = 20; // each value is a draw modulo this: from 0 to bound - 1
constexpr char header[] = "Vygenerovane pole:";
constexpr char listing_format[] = "x[%2d]=%3d"; // the position from 1, and the value
constexpr char minimum_format[] = "Minimum z pole je %d";
constexpr char maximum_format[] = "Maximum z pole je %d";
constexpr char mean_format[] = "Prumer z prvku pole je %f";
constexpr char product_format[] = "Soucin prvku pole je %d";
constexpr int failed_write_status = 1; // where the output cannot be written or closed

// The pinned seconds compare an end of the array with the rest of it.
static_assert(count >= 2 && bound >= 2, "an array of two values at least, from two values at least");
static_assert(count <= INT_MAX / (bound - 1), "the sum of the values must fit an int");

// What ends each line: a Windows C runtime writes text with CRLF.
#ifdef _WIN32
constexpr std::string_view newline = "\r\n";
#else
constexpr std::string_view newline = "\n";
#endif

using Values = std::array<int, count>;
