// The command line: dovrel62 [-P KBAR] [-T DEGC] FILE...
#pragma once

#include <iosfwd>

#include "models/model.hpp"

namespace dovrel {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a file could not be read or written, or was malformed
inline constexpr int kExitUsage = 2;

// Runs every FILE of the command line; returns the exit status.
int run_command_line(const ModelSet& set, int argc, const char* const* argv, std::ostream& out,
                     std::ostream& err, Console& console);

}  // namespace dovrel
