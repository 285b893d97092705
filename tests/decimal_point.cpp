// Prints the decimal point of the locale that its environment names, as a Windows program
// that asks for that locale finds it.
#include <clocale>
#include <cstdio>

int main()
{
    if (std::setlocale(LC_ALL, "") == nullptr) {
        return 1;
    }
    return std::puts(std::localeconv()->decimal_point) < 0 ? 1 : 0;
}
