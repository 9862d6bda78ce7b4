// What the command line and the window share beside the run itself: P and T as typed, and
// the consoles that the order-equation solver writes its lines to.
#pragma once

#include <optional>
#include <string_view>

#include "models/model.hpp"

namespace dovrel {

// A pressure or temperature as typed: a plain decimal number, with "." or "," as the
// decimal separator. Nothing when the text is not such a number.
std::optional<double> parse_number(std::string_view text);

// Writes the order-equation solver's lines to standard error; waits for a line only when
// standard input is an interactive terminal, so batch runs never hang.
class TerminalConsole : public Console {
 public:
  void line(std::string_view text) override;
  void pause() override;
};

// Prints nothing and never waits: the run keeps the solver's lines for its summary, and a
// window has no terminal to answer a pause (nor must it block on one it was started from).
class QuietConsole : public Console {
 public:
  void line(std::string_view) override {}
  void pause() override {}
};

}  // namespace dovrel
