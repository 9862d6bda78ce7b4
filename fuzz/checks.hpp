// Invariants that every run must keep, whatever its input; a broken one aborts the fuzzer.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "output/report.hpp"
#include "run/run.hpp"

namespace dovrel::fuzzing {

[[noreturn]] inline void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "invariant broken: %s\n%.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

inline void check(bool holds, const char* what, std::string_view detail = {}) {
  if (!holds) fail(what, detail);
}

inline std::string lower(std::string_view text) {
  std::string s(text);
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// No number written may be nan or inf (fmt writes them as "nan", "inf", "-nan", "-inf").
// Sample names are copied from the input, so the check applies when the input holds none of
// those letters.
inline void check_finite_numbers(std::string_view input, std::string_view output) {
  const std::string in = lower(input);
  if (in.find("nan") != std::string::npos || in.find("inf") != std::string::npos) return;
  std::size_t pos = 0;
  while (pos < output.size()) {
    while (pos < output.size() && std::isspace(static_cast<unsigned char>(output[pos]))) ++pos;
    const std::size_t start = pos;
    while (pos < output.size() && !std::isspace(static_cast<unsigned char>(output[pos]))) ++pos;
    std::string_view token = output.substr(start, pos - start);
    if (!token.empty() && token.front() == '-') token.remove_prefix(1);
    check(token != "nan" && token != "inf", "nan or inf written", output);
  }
}

inline std::size_t count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t pos = text.find(what); pos != std::string_view::npos;
       pos = text.find(what, pos + what.size()))
    ++n;
  return n;
}

// The report, the summary table and the equilith file of a run stay in step with its summary.
inline void check_outputs_in_step(const RunSummary& summary, const std::string& r,
                                  const std::string& t, const std::string& e) {
  // A line of exactly 80 underscores opens each block (a sample code may hold underscores).
  const std::string rule = "\n" + std::string(80, '_') + "\n";
  check(count(r, rule) == summary.evaluated + summary.skipped, "one block per sample", r);
  check(count(r, kUnknownCode) + count(r, kCannotEvaluate) == summary.skipped,
        "every skipped sample has its note line", r);
  // Oxide rows begin with blanks, which no name line can (its code is never empty); a wide
  // value may leave no blank after the oxide name.
  check(count(r, "\n  K2O") == summary.evaluated, "every reported sample has its rows", r);

  // One table column per reported sample: a tab on each "Sample" row per column.
  std::size_t columns = 0;
  for (std::size_t pos = t.find("    Sample"); pos != std::string::npos;
       pos = t.find("    Sample", pos + 1))
    columns += count(std::string_view(t).substr(pos, t.find('\n', pos) - pos), "\t");
  check(columns == summary.evaluated, "table in step with the report", t);

  // Equilith: heading, one line per reported sample, components line, note, end mark.
  check(count(e, "\n") == summary.evaluated + 4, "equilith file in step with the report", e);
  check(e.rfind("\n% add your other end-members here\n*\n") == e.size() - 37,
        "equilith closing lines", e);
}

}  // namespace dovrel::fuzzing
