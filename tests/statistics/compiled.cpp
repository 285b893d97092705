#include "compiled.hpp"

#include "statistiky.hpp"

namespace compiled {

int minimum(const int* pole, int pocet)
{
    return ::minimum(pole, pocet);
}

int maximum(const int* pole, int pocet)
{
    return ::maximum(pole, pocet);
}

double prumer(const int* pole, int pocet)
{
    return ::prumer(pole, pocet);
}

int soucin(const int* pole, int pocet)
{
    return ::soucin(pole, pocet);
}

} // namespace compiled
