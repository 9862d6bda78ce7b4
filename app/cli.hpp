// The command line: dovrel62 [-P KBAR] [-T DEGC] FILE...
#pragma once

#include <iosfwd>
#include <optional>
#include <string_view>

#include "models/model.hpp"

namespace dovrel {

// Writes the order-equation solver's lines to standard error; waits for a line only when
// standard input is an interactive terminal, so batch runs never hang.
class TerminalConsole : public Console {
 public:
  void line(std::string_view text) override;
  void pause() override;
};

// A pressure or temperature as typed: a plain decimal number, with "." or "," as the
// decimal separator. Nothing when the text is not such a number.
std::optional<double> parse_number(std::string_view text);

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a file could not be read or written, or was malformed
inline constexpr int kExitUsage = 2;

// Runs every FILE of the command line; returns the exit status.
int run_command_line(const ModelSet& set, int argc, const char* const* argv, std::ostream& out,
                     std::ostream& err, Console& console);

}  // namespace dovrel
