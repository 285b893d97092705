// Calls each statistic on an array view of its own and exits 1 when a result is wrong.
#include "checks.hpp"

#include <statistiky.hpp>

// The package asks its consumers' compilers for C++20, which the code may then rely on.
static_assert(__cplusplus >= 202002L, "pole::statistiky gives its consumers C++20");

int wrong_minimum_and_maximum()
{
    const int x[] = {-3, 5, -7, 16, 1};
    const int pocet = 5;
    return (minimum(x, pocet) != -7 ? 1 : 0) + (maximum(x, pocet) != 16 ? 1 : 0) +
           (range(x, pocet) != 23 ? 1 : 0);
}

int main()
{
    const int wrong = wrong_minimum_and_maximum() + wrong_mean_and_product();
    return wrong == 0 ? 0 : 1; // the status is the whole report
}
