// Each statistic beside what a C++ user would write instead, and beside a plain streaming
// read of the same bytes, which is as fast as any pass over the array can be.
#include "statistics_list.hpp"
#include "statistiky.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <vector>

namespace {

const std::vector<int>& data(std::int64_t size)
{
    // Made once per size: 64M ints take longer to draw than to reduce.
    static std::map<std::int64_t, std::vector<int>> cache;
    std::vector<int>& values = cache[size];
    if (values.empty()) {
        std::mt19937 generator(20);
        std::uniform_int_distribution<int> any_int;
        values.resize(static_cast<std::size_t>(size));
        std::ranges::generate(values, [&] { return any_int(generator); });
    }
    return values;
}

// One timing loop serves every candidate of a result type, calling it through a pointer the
// compiler cannot see through: each candidate is then compiled alone, as a caller elsewhere
// gets it, and the candidates compared with each other differ in nothing but their own code.
template <class Result>
void pass(benchmark::State& state, Result (*reduce)(const int*, int))
{
    benchmark::DoNotOptimize(reduce);
    const std::vector<int>& values = data(state.range(0));
    const int* pole = values.data();
    const int pocet = static_cast<int>(values.size());
    for (auto _ : state) {
        // Makes the array look changed, so no pass can be reused or hoisted out of the loop.
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(reduce(pole, pocet));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * static_cast<std::int64_t>(sizeof(int)));
}

int min_element(const int* pole, int pocet)
{
    return *std::min_element(pole, pole + pocet);
}

int max_element(const int* pole, int pocet)
{
    return *std::max_element(pole, pole + pocet);
}

double accumulate_mean(const int* pole, int pocet)
{
    return static_cast<double>(std::accumulate(pole, pole + pocet, 0LL)) / static_cast<double>(pocet);
}

int accumulate_product(const int* pole, int pocet)
{
    return static_cast<int>(std::accumulate(pole, pole + pocet, 1U, std::multiplies<unsigned>()));
}

int reduce_product(const int* pole, int pocet)
{
    return static_cast<int>(std::reduce(pole, pole + pocet, 1U, std::multiplies<unsigned>()));
}

// The cheapest operation that still needs every byte.
unsigned stream(const int* pole, int pocet)
{
    unsigned bits = 0;
    for (int i = 0; i < pocet; i++) {
        bits |= static_cast<unsigned>(pole[i]);
    }
    return bits;
}

void sizes(benchmark::internal::Benchmark* b)
{
    // 80 bytes, then 16 KiB in L1, 1 MiB in L2 or L3, and 256 MiB from main memory.
    for (std::int64_t size : {20, 4096, 262144, 67108864}) {
        b->Arg(size);
    }
}

BENCHMARK_CAPTURE(pass, stream, &stream)->Name("stream")->Apply(sizes);
// Every statistic of the header, so that none goes untimed.
#define POLE_TIMED(type, name) BENCHMARK_CAPTURE(pass, name, &(name))->Name(#name)->Apply(sizes);
POLE_STATISTICS(POLE_TIMED)
#undef POLE_TIMED
BENCHMARK_CAPTURE(pass, min_element, &min_element)->Name("std::min_element")->Apply(sizes);
BENCHMARK_CAPTURE(pass, max_element, &max_element)->Name("std::max_element")->Apply(sizes);
BENCHMARK_CAPTURE(pass, accumulate_mean, &accumulate_mean)->Name("std::accumulate<long long>")->Apply(sizes);
BENCHMARK_CAPTURE(pass, accumulate_product, &accumulate_product)
    ->Name("std::accumulate<multiplies<unsigned>>")
    ->Apply(sizes);
BENCHMARK_CAPTURE(pass, reduce_product, &reduce_product)
    ->Name("std::reduce<multiplies<unsigned>>")
    ->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
