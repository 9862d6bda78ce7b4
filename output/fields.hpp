// Fixed-width fields of the classic outputs, appended to a buffer that a writer fills and then
// writes to its file at once. Widths and decimals of these files are mostly known only at run
// time (the decimals of an activity follow its size), so numbers are written directly rather
// than through a format string parsed for every field.
#pragma once

#include <ostream>
#include <string_view>

#include <fmt/format.h>

namespace dovrel {

// A writer's buffer: a report block fits without allocating.
using OutputBuffer = fmt::basic_memory_buffer<char, 2048>;

// `v` in fixed-point notation with `decimals` decimals (0..9), correctly rounded from its exact
// binary value (ties to even), right-aligned in `width` and widened where it needs more: the
// bytes of fmt's "{:>{width}.{decimals}f}", sign of a negative zero included.
void append_fixed(OutputBuffer& out, double v, int width, int decimals);

// `text` right-aligned in `width` (left-padded with blanks), never cut.
void append_right(OutputBuffer& out, std::string_view text, int width);

inline void append(OutputBuffer& out, std::string_view text) { out.append(text); }

// A name or text as it stands in a padded field, without the blanks around it ("me " is "me",
// " Fe2" is "Fe2").
std::string_view without_blanks(std::string_view text);

inline void write(std::ostream& file, const OutputBuffer& buffer) {
  file.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

}  // namespace dovrel
