// Each statistic beside what a C++ user would write instead, and beside a plain streaming
// read of the same bytes, which is as fast as any pass over the array can be.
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

// Every candidate is compiled alone, as a caller elsewhere would get it, so that none gains
// or loses by how the compiler happens to unroll it inside the timing loop.
template <auto reduce>
[[gnu::noinline]] auto out_of_line(const int* pole, int pocet)
{
    return reduce(pole, pocet);
}

template <auto reduce>
void pass(benchmark::State& state)
{
    const std::vector<int>& values = data(state.range(0));
    const int* pole = values.data();
    const int pocet = static_cast<int>(values.size());
    for (auto _ : state) {
        // Makes the array look changed, so no pass can be reused or hoisted out of the loop.
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(out_of_line<reduce>(pole, pocet));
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
    // 80 bytes, then 16 KiB in L1, 1 MiB in L2/L3, and 256 MiB from main memory.
    for (std::int64_t size : {20, 4096, 262144, 67108864}) {
        b->Arg(size);
    }
}

BENCHMARK_TEMPLATE(pass, stream)->Name("stream")->Apply(sizes);
BENCHMARK_TEMPLATE(pass, minimum)->Name("minimum")->Apply(sizes);
BENCHMARK_TEMPLATE(pass, min_element)->Name("std::min_element")->Apply(sizes);
BENCHMARK_TEMPLATE(pass, maximum)->Name("maximum")->Apply(sizes);
BENCHMARK_TEMPLATE(pass, max_element)->Name("std::max_element")->Apply(sizes);
BENCHMARK_TEMPLATE(pass, prumer)->Name("prumer")->Apply(sizes);
BENCHMARK_TEMPLATE(pass, accumulate_mean)->Name("std::accumulate<long long>")->Apply(sizes);
BENCHMARK_TEMPLATE(pass, soucin)->Name("soucin")->Apply(sizes);
BENCHMARK_TEMPLATE(pass, accumulate_product)->Name("std::accumulate<multiplies<unsigned>>")->Apply(sizes);
BENCHMARK_TEMPLATE(pass, reduce_product)->Name("std::reduce<multiplies<unsigned>>")->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
