/*
 * Parses typed pressures and temperatures, and writes the terminal console's solver lines and
 * pauses.
 */
#include "app/front_end.hpp"

#include <cmath>
#include <iostream>
#include <unistd.h>

#include "input/parse_double.hpp"

namespace dovrel {

std::optional<double> parse_number(std::string_view text) {
  std::string plain(text);
  // Every comma becomes a point, so "5,5" reads as 5.5.
  for (char& c : plain)
    if (c == ',') c = '.';
  const char* first = plain.data();
  const char* last = first + plain.size();
  if (first != last && *first == '+') ++first;
  double value = 0;
  const auto [end, error] = parse_double(first, last, value, std::chars_format::fixed);
  // first == last refuses "" and a lone "+", and isfinite refuses infinities and NaN.
  if (error != std::errc() || end != last || first == last || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Standard output carries only the paths written; the solver's lines are messages.
void TerminalConsole::line(std::string_view text) { std::cerr << text << std::endl; }

void TerminalConsole::pause() {
  // Returns at once unless stdin is a terminal; otherwise it blocks until a line or end of input
  // is read.
  if (::isatty(STDIN_FILENO) == 0) return;
  std::string ignored;
  std::getline(std::cin, ignored);
}

}  // namespace dovrel
