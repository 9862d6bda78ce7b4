// Input that cannot be read as analyses: the run of the file stops and its earlier outputs
// stay as they were.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace dovrel {

class InputError : public std::runtime_error {
 public:
  InputError(std::size_t line, const std::string& message)
      : std::runtime_error(message), line_(line) {}
  std::size_t line() const { return line_; }  // 0 when the error concerns the whole file

 private:
  std::size_t line_;
};

// A header that names no oxide: most likely a file without a header, or not an analysis file.
class NoOxideColumn : public InputError {
 public:
  explicit NoOxideColumn(std::size_t line)
      : InputError(line, "no oxide column recognised in the header") {}
};

}  // namespace dovrel
