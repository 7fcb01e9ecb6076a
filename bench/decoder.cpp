// Decoder throughput on 16 KiB reads of ASCII and of mixed UTF-8, beside memcpy of the
// same buffer in the same run (the decoder's ceiling).
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "pty/decoder.h"

namespace {

constexpr std::size_t kChunk = 16384;

std::string ascii_chunk() {
    std::string s;
    while (s.size() < kChunk) s += "drwxr-xr-x  2 user user 4096 Mar  1 09:05 build-output-folder\r\n";
    s.resize(kChunk);
    return s;
}

// Portuguese text, symbols and emoji: characters of 1 to 4 bytes, some split by the
// chunk boundary.
std::string mixed_chunk() {
    std::string s;
    while (s.size() < kChunk) s += "Configuração concluída — 10 € ✓ \xF0\x9F\x98\x80 olá, ação\r\n";
    s.resize(kChunk);
    return s;
}

void decode(benchmark::State& state, const std::string& chunk) {
    tevra::pty::Utf8Decoder decoder;
    std::string out;
    out.reserve(kChunk * 2);
    for (auto _ : state) {
        out.clear();
        decoder.decode(chunk, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chunk.size()));
}

void copy(benchmark::State& state, const std::string& chunk) {
    std::vector<char> out(chunk.size());
    for (auto _ : state) {
        std::memcpy(out.data(), chunk.data(), chunk.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chunk.size()));
}

void BM_DecodeAscii(benchmark::State& state) { decode(state, ascii_chunk()); }
void BM_DecodeMixedUtf8(benchmark::State& state) { decode(state, mixed_chunk()); }
void BM_MemcpyAscii(benchmark::State& state) { copy(state, ascii_chunk()); }
void BM_MemcpyMixedUtf8(benchmark::State& state) { copy(state, mixed_chunk()); }

}  // namespace

BENCHMARK(BM_MemcpyAscii);
BENCHMARK(BM_DecodeAscii);
BENCHMARK(BM_MemcpyMixedUtf8);
BENCHMARK(BM_DecodeMixedUtf8);

BENCHMARK_MAIN();
