// What a file given as analyses really holds, told from its first bytes, and its text as
// UTF-8: a workbook, a PDF or other binary is refused by name; UTF-16 with a byte-order mark
// is decoded; a file that is not valid UTF-8 is read as Windows-1252 where text must be UTF-8.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

#include "input/input_error.hpp"

namespace dovrel {

enum class InputKind { text, utf16_le, utf16_be, zip, ole, pdf, binary };

// From up to the first few kilobytes of a file.
InputKind sniff_input(std::string_view head);

// A file that is not text where text was expected, or not a workbook where one was: the
// message says what it looks like ("a zip archive, probably an Excel workbook: name it .xlsx
// or save it as CSV"); the front ends put the file's name and " is " before it.
class NotText : public InputError {
 public:
  explicit NotText(const std::string& what) : InputError(0, what) {}
};

// Throws NotText when a file of this kind cannot be read as text analyses.
void require_text(InputKind kind);

bool is_valid_utf8(std::string_view text);
// Each byte as the Windows-1252 character it stands for, in UTF-8 (the five unassigned bytes
// as U+FFFD).
std::string windows1252_to_utf8(std::string_view text);
// Valid UTF-8 as it is; anything else read as Windows-1252.
std::string as_utf8(std::string_view text);

// The input's bytes from the start, UTF-16 (with its byte-order mark) decoded to UTF-8.
class TextInput {
 public:
  explicit TextInput(std::istream& raw);
  ~TextInput();
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;

  InputKind kind() const { return kind_; }
  std::istream& stream() { return stream_; }

 private:
  class Buffer;
  std::unique_ptr<Buffer> buffer_;
  InputKind kind_;
  std::istream stream_;
};

}  // namespace dovrel
