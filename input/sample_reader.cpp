/*
 * Builds the sample reader for one input file and keeps alive whatever that reader reads from. A
 * workbook is first turned into comma-separated table text and held in a string stream. Any other
 * input is sniffed and decoded by TextInput and refused unless it is text. It is then read as a
 * table or in the classic format, depending on its name and encoding. table_text makes the same
 * choice but returns the text instead of a reader.
 */
#include "input/sample_reader.hpp"

#include <iterator>
#include <sstream>

#include "input/table_reader.hpp"
#include "input/text_input.hpp"
#include "input/workbook.hpp"

namespace dovrel {

namespace {

// Reads the stream to its end into one string, since worksheet_as_table takes the whole file as a
// single string.
std::string all_of(std::istream& in) {
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A reader over input it owns: the decoded text, or a workbook's sheet as table text.
class OwningReader : public SampleReader {
 public:
  OwningReader(std::istream& in, const std::filesystem::path& file, Warn warn,
               const std::optional<std::string>& sheet) {
    // Only the file's name, not its directory, decides between workbook, table and classic format.
    const std::string name = file.filename().string();
    if (is_workbook_file(name)) {
      sheet_text_.str(worksheet_as_table(all_of(in), sheet));
      reader_ = std::make_unique<TableReader>(sheet_text_, std::move(warn));
      return;
    }
    text_ = std::make_unique<TextInput>(in);
    require_text(text_->kind());
    // UTF-16 text is Excel's "Unicode text", a table whatever its name.
    const bool utf16 =
        text_->kind() == InputKind::utf16_le || text_->kind() == InputKind::utf16_be;
    if (is_table_file(name) || utf16)
      reader_ = std::make_unique<TableReader>(text_->stream(), std::move(warn));
    else
      reader_ = std::make_unique<AnalysisReader>(text_->stream(), std::move(warn));
  }

  std::optional<SampleRecord> next() override { return reader_->next(); }

 private:
  std::unique_ptr<TextInput> text_;
  std::istringstream sheet_text_;
  // reader_ holds a reference to the stream of text_ or to sheet_text_; declared last, it is
  // destroyed before either of them.
  std::unique_ptr<SampleReader> reader_;
};

}  // namespace

std::unique_ptr<SampleReader> make_sample_reader(std::istream& in,
                                                 const std::filesystem::path& file,
                                                 SampleReader::Warn warn,
                                                 const std::optional<std::string>& sheet) {
  return std::make_unique<OwningReader>(in, file, std::move(warn), sheet);
}

std::string table_text(std::istream& in, const std::filesystem::path& file,
                       const std::optional<std::string>& sheet) {
  if (is_workbook_file(file.filename().string())) return worksheet_as_table(all_of(in), sheet);
  TextInput text(in);
  require_text(text.kind());
  return all_of(text.stream());
}

}  // namespace dovrel
