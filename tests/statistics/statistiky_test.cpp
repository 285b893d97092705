#include "compiled.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using compiled::maximum;
using compiled::minimum;
using compiled::prumer;
using compiled::soucin;

// The expected result of each statistic of statistiky.hpp, named as the statistic is.
struct Case {
    const char* name;
    std::vector<int> values;
    int minimum;
    int maximum;
    double prumer;
    int soucin;
    friend std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }
};

std::vector<int> repeated(int value, int count, std::vector<int> rest = {})
{
    rest.insert(rest.end(), static_cast<std::size_t>(count), value);
    return rest;
}

// A double as memory holds it, and as printf receives it: on 32-bit x86 a result may stay in
// an 80-bit register, with more bits than any double, until it is stored.
template <class Result>
Result as_stored(Result value)
{
    volatile Result stored = value;
    return stored;
}

class Statistics : public testing::TestWithParam<Case> {};

TEST_P(Statistics, MatchTheExpectedValues)
{
    const Case& c = GetParam();
    const int* pole = c.values.data();
    const int pocet = static_cast<int>(c.values.size());

    // Every statistic of the header, each against the member of its name: one that Case has no
    // member for does not compile. The mean is one rounding of the exact quotient, so it
    // equals the division written out.
#define POLE_EXPECTED(type, name)                                                                            \
    EXPECT_EQ(as_stored(compiled::name(pole, pocet)), as_stored(c.name)) << #name;
    POLE_STATISTICS(POLE_EXPECTED)
#undef POLE_EXPECTED
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Arrays, Statistics, testing::Values(
    Case{"single", {7}, 7, 7, 7.0, 7},
    Case{"single_negative", {-4}, -4, -4, -4.0, -4},
    Case{"ties", {5, 2, 9, 2, 9}, 2, 9, 27.0 / 5, 1620},
    Case{"minimum_first_maximum_last", {-1, 3, 2, 9}, -1, 9, 13.0 / 4, -54},
    Case{"maximum_first_minimum_last", {9, 3, 4, -1}, -1, 9, 15.0 / 4, -108},
    // An accumulator started at 0 instead of the first element fails these two.
    Case{"negatives", {-3, 5, -7}, -7, 5, -5.0 / 3, 105},
    Case{"all_negative", {-5, -2, -9}, -9, -2, -16.0 / 3, -90},
    Case{"zero", {4, 0, 7}, 0, 7, 11.0 / 3, 0},
    Case{"wrap_to_zero", repeated(16, 8, {1, 1}), 1, 16, 130.0 / 10, 0},
    Case{"wrap_to_int_min", repeated(16, 7, {8}), 8, 16, 15.0, INT_MIN},
    Case{"wrap_twenty_19s", repeated(19, 20), 19, 19, 19.0, -1531192495},
    Case{"int_limits", {INT_MAX, INT_MIN}, INT_MIN, INT_MAX, -0.5, INT_MIN},
    // Sums beyond the range of int: a 32-bit accumulator would give -1.0 and 0.0.
    Case{"sum_above_int_max", {INT_MAX, INT_MAX}, INT_MAX, INT_MAX, 2147483647.0, 1},
    Case{"sum_below_int_min", {INT_MIN, INT_MIN}, INT_MIN, INT_MIN, -2147483648.0, 0}),
    testing::PrintToStringParamName());
// clang-format on

TEST(Statistics, ReadOnlyTheViewedPartOfAnArray)
{
    // The neighbours would change every result if they were read.
    const int a[] = {-50, 4, 6, 5, 50, 0};
    EXPECT_EQ(minimum(a + 1, 3), 4);
    EXPECT_EQ(maximum(a + 1, 3), 6);
    EXPECT_EQ(as_stored(prumer(a + 1, 3)), 5.0);
    EXPECT_EQ(soucin(a + 1, 3), 120);
}

// pocet values as close together as whole numbers can be, adding up to sum.
std::vector<int> with_sum(int sum, int pocet)
{
    std::vector<int> v(static_cast<std::size_t>(pocet), sum / pocet);
    const int rest = sum % pocet; // of the sum's sign
    for (int i = 0; i < std::abs(rest); i++) {
        v[static_cast<std::size_t>(i)] += rest < 0 ? -1 : 1;
    }
    return v;
}

// Multiplying by the reciprocal, or dividing in a float, is off for thousands of these.
TEST(Statistics, MeanIsTheOneDivisionOfTheSumByTheCount)
{
    for (int pocet = 1; pocet <= 40; pocet++) {
        for (int sum = -400; sum <= 400; sum++) {
            const std::vector<int> v = with_sum(sum, pocet);
            ASSERT_EQ(as_stored(prumer(v.data(), pocet)), as_stored(static_cast<double>(sum) / pocet))
                << "sum " << sum << " of " << pocet;
        }
    }
}

// Past 2^53 a double no longer holds every whole number, so a sum kept in one drifts: over
// five million values near a limit of int its mean comes out wrong in the first decimals.
TEST(Statistics, MeanOfSumsPastTwoToThe53IsTheExactSumDividedOnce)
{
    constexpr int count = 5'000'000;
    for (const int limit : {INT_MAX, INT_MIN}) {
        std::vector<int> v(static_cast<std::size_t>(count));
        long long exact = 0;
        for (int i = 0; i < count; i++) {
            const int value = limit > 0 ? limit - i % 7 : limit + i % 7;
            v[static_cast<std::size_t>(i)] = value;
            exact += value;
        }
        ASSERT_GT(exact > 0 ? exact : -exact, 1LL << 53) << "near " << limit;
        EXPECT_EQ(as_stored(prumer(v.data(), count)), as_stored(static_cast<double>(exact) / count))
            << "near " << limit;
    }
}

TEST(Statistics, EmptyView)
{
    EXPECT_TRUE(std::isnan(prumer(nullptr, 0)));
    EXPECT_EQ(soucin(nullptr, 0), 1);
}

TEST(Statistics, MinimumAndMaximumOfAnEmptyViewAssert)
{
#ifdef POLE_NO_DEATH_TESTS
    GTEST_SKIP() << POLE_NO_DEATH_TESTS;
#endif
    const int a[] = {3};
    // The C library's own words for a failed assertion, whichever way it is written.
    EXPECT_DEATH(minimum(a, 0), "Assertion");
    EXPECT_DEATH(maximum(a, 0), "Assertion");
}

#ifdef POLE_TREE_CHECKS
// Whether the result is what a document says of it: "NaN", or a number.
template <class Result>
bool is_said(Result result, const std::string& said)
{
    if (said == "NaN") {
        return std::isnan(static_cast<double>(result));
    }
    char* end = nullptr;
    const double number = std::strtod(said.c_str(), &end);
    return !said.empty() && *end == '\0' && number == static_cast<double>(result);
}

// What the README's table of the functions says of a statistic beside its meaning, on the row
// that names it: the type of its result, and for an empty view either that it needs
// pocet >= 1, which it asserts, or what it gives.
template <class Result>
void expect_row_of(const std::string& table, const char* name, const char* type,
                   Result (*statistic)(const int*, int))
{
    constexpr std::string_view needs = "needs `pocet >= 1`";
    constexpr std::string_view gives = " for `pocet == 0`";
    // A table's rows cannot wrap, so each is one line.
    const std::size_t at = table.find(std::string("\n| `") + name + "`");
    ASSERT_NE(at, std::string::npos) << "README.md's table of the functions has no row for " << name;
    const std::string row = table.substr(at + 1, table.find('\n', at + 1) - at - 1);
    EXPECT_NE(row.find(std::string("(`") + type + "`)"), std::string::npos)
        << "README.md's row of " << name << " does not give its result's type, (`" << type << "`): " << row;
    const bool needed = row.find(needs) != std::string::npos;
    const std::size_t given = row.find(gives);
    if (needed && given == std::string::npos) {
        const int one[] = {3};
        EXPECT_DEATH(statistic(one, 0), "Assertion") << "README.md says that " << name << " " << needs;
    } else if (given != std::string::npos && !needed) {
        const std::size_t value = row.rfind(' ', given - 1) + 1;
        const std::string said = row.substr(value, given - value);
        // Where the statistic asserts instead, only its own process ends.
        EXPECT_EXIT(std::exit(is_said(statistic(nullptr, 0), said) ? 0 : 1), testing::ExitedWithCode(0), "")
            << "README.md says that " << name << " gives " << said << gives;
    } else {
        ADD_FAILURE() << "README.md's row of " << name << " says neither or both of that it " << needs
                      << " and what it gives" << gives << ": " << row;
    }
}

TEST(Statistics, AreWhatTheReadmesTableSays)
{
    std::ifstream stream(std::string(POLE_SOURCE_DIR) + "/README.md", std::ios::binary);
    const std::string readme{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    const std::size_t table = readme.find("\n| function ");
    ASSERT_NE(table, std::string::npos) << "README.md has no table of the functions, whose first column is "
                                        << "\"function\"";
    const std::string rows = readme.substr(table, readme.find("\n\n", table) - table + 1);
#define POLE_ROW_OF(type, name) expect_row_of(rows, #name, #type, &compiled::name);
    POLE_STATISTICS(POLE_ROW_OF)
#undef POLE_ROW_OF
#define POLE_QUOTED_NAME(type, name) "`" #name "`",
    const std::vector<std::string> names = {POLE_STATISTICS(POLE_QUOTED_NAME)};
#undef POLE_QUOTED_NAME
    for (std::size_t at = rows.find("\n| `"); at != std::string::npos; at = rows.find("\n| `", at + 1)) {
        const std::string named = rows.substr(at + 3, rows.find('`', at + 4) - at - 2);
        EXPECT_NE(std::ranges::find(names, named), names.end())
            << "README.md's table of the functions has a row for " << named
            << ", which statistiky.hpp does not declare";
    }
}
#endif

} // namespace
