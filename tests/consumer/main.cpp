// Calls each statistic on an array view of its own and exits 1 when a result is wrong.
#include <statistiky.hpp>

int main()
{
    const int x[] = {-3, 5, -7, 16, 1};
    const int pocet = 5;
    int wrong = 0;
    if (minimum(x, pocet) != -7) {
        wrong++;
    }
    if (maximum(x, pocet) != 16) {
        wrong++;
    }
    // A sum of 12 over 5 elements is 2.4, which no whole-number division gives.
    if (prumer(x, pocet) != 12.0 / 5) {
        wrong++;
    }
    if (soucin(x, pocet) != 1680) {
        wrong++;
    }
    return wrong == 0 ? 0 : 1; // the status is the whole report
}
