// What the program prints, said once for all of its tests: every expectation follows from
// these. They are the tests' own, not the program's, so that a change made to one side alone
// fails. report_shape.cmake reads the header from here, for the checks outside GoogleTest.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <numeric>
#include <span>
#include <string>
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
// Its line on stderr then, before the C library's words for the error (strerror), which starts
// with the program's name as the build gives it.
constexpr char failed_write_message[] = PROGRAM_NAME ": chyba zapisu na standardni vystup: ";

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

// The text that printf makes of the arguments, checked against the format at compile time;
// where it does not fit, a text that no program prints, which says so.
template <const char* format, class... Args>
std::string formatted(Args... args)
{
    char text[256];
    const int length = std::snprintf(text, sizeof text, format, args...);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) {
        return std::string("(\"") + format + "\" does not format into 256 characters)";
    }
    return {text, static_cast<std::size_t>(length)};
}

inline int wrapped_product(std::span<const int> values)
{
    const unsigned product = std::accumulate(values.begin(), values.end(), 1U, [](unsigned n, int value) {
        return n * static_cast<unsigned>(value);
    });
    return static_cast<int>(product);
}

inline int sum_of(std::span<const int> values)
{
    return std::accumulate(values.begin(), values.end(), 0);
}

// The report's statistics, in the order that it gives them after the listing.
struct Statistic {
    const char* name;                   // as the documents list it: "their minimum, maximum, ..."
    const char* gloss;                  // what an English gloss of its line says before the number
    std::string (*line)(const Values&); // its line for these values
};
constexpr Statistic statistics[] = {
    {"minimum", "the minimum of the array is",
     [](const Values& v) { return formatted<minimum_format>(std::ranges::min(v)); }},
    {"maximum", "the maximum of the array is",
     [](const Values& v) { return formatted<maximum_format>(std::ranges::max(v)); }},
    {"mean", "the mean of the array's elements is",
     [](const Values& v) { return formatted<mean_format>(sum_of(v) / static_cast<double>(count)); }},
    {"product", "the product of the array's elements is",
     [](const Values& v) { return formatted<product_format>(wrapped_product(v)); }},
};
