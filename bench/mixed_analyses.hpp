// A large analysis file of every mineral, for the benchmarks and the tests of large runs: the
// analyses of the bundled example repeated in turn, each oxide varied by up to ±2 % in a
// fixed pseudo-random way (zeros stay zero, so every ferric branch of the example is kept),
// and now and then a sample with an unknown mineral code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace dovrel::mixed {

inline constexpr double kMaxVariation = 0.02;
inline constexpr std::size_t kUnknownEvery = 9973;  // every so many samples: code "xx"

struct ExampleSample {
  std::string code, name;
  std::vector<double> values;
};

struct Example {
  std::string header;
  std::vector<ExampleSample> samples;
};

// The header and the samples of an analysis file with one-word names and an end mark.
inline Example parse_example(std::istream& in) {
  Example example;
  std::getline(in, example.header);
  std::string sample_line, oxide_line;
  while (std::getline(in, sample_line) && sample_line.rfind('*', 0) != 0 &&
         std::getline(in, oxide_line)) {
    ExampleSample sample;
    std::istringstream(sample_line) >> sample.code >> sample.name;
    std::istringstream values(oxide_line);
    for (double v; values >> v;) sample.values.push_back(v);
    example.samples.push_back(std::move(sample));
  }
  if (example.samples.empty()) throw std::runtime_error("no samples in the example file");
  return example;
}

inline Example read_example(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  return parse_example(in);
}

// A deterministic number in [-1, 1] for (sample, oxide): splitmix64 of both.
inline double variation(std::uint64_t sample, std::uint64_t oxide) {
  std::uint64_t z = sample * 0x9E3779B97F4A7C15ULL + oxide * 0xBF58476D1CE4E5B9ULL + 1;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) / static_cast<double>(1ULL << 52) - 1;
}

// Writes `count` samples after the example's header, and the end mark.
template <class Out>
void write_file(Out& out, const Example& example, std::size_t count) {
  fmt::memory_buffer text;
  fmt::format_to(std::back_inserter(text), "{}\n", example.header);
  for (std::size_t k = 0; k < count; ++k) {
    const ExampleSample& sample = example.samples[k % example.samples.size()];
    const bool unknown = (k + 1) % kUnknownEvery == 0;
    fmt::format_to(std::back_inserter(text), "{}\t{}-{}\n", unknown ? "xx" : sample.code,
                   sample.name, k + 1);
    for (std::size_t i = 0; i < sample.values.size(); ++i)
      fmt::format_to(std::back_inserter(text), "{}{:.2f}", i == 0 ? "" : "\t",
                     sample.values[i] * (1 + kMaxVariation * variation(k, i)));
    text.push_back('\n');
    if (text.size() > (1 << 16)) {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      text.clear();
    }
  }
  fmt::format_to(std::back_inserter(text), "*\n");
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace dovrel::mixed
