/*
 * Reads an .xlsx file held in memory as a zip archive through libzip and parses its XML parts with
 * expat through callbacks. worksheet_as_table first refuses Office compound documents, then opens
 * the archive, finds the wanted sheet's part through the workbook part and its relationship part,
 * loads the shared-string table, and walks the sheet in one streaming parse. Each finished row is
 * written as one CSV line. Row state (row number, cells, column, type, value) lives in locals that
 * the handlers capture, so a cell is stored only when its closing element arrives.
 */
#include "input/workbook.hpp"

#include <expat.h>
#include <fmt/format.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "input/input_error.hpp"
#include "input/table_rows.hpp"
#include "input/text_input.hpp"

namespace dovrel {

namespace {

constexpr std::string_view kWorkbookPart = "xl/workbook.xml";
constexpr std::string_view kRelationsPart = "xl/_rels/workbook.xml.rels";
constexpr std::string_view kSharedStringsPart = "xl/sharedStrings.xml";

// The local name of an element, without its namespace prefix.
std::string_view local(const XML_Char* name) {
  // The last colon is taken, so "x:sheet" gives "sheet", and a name without a prefix is returned
  // whole.
  const std::string_view n(name);
  const std::size_t colon = n.rfind(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Expat gives attributes as a null-terminated array of alternating names and values; names are
// compared by local name, so "r:id" matches "id".
std::optional<std::string_view> attribute(const XML_Char** attributes, std::string_view name) {
  for (std::size_t i = 0; attributes[i] != nullptr; i += 2)
    if (local(attributes[i]) == name) return std::string_view(attributes[i + 1]);
  return std::nullopt;
}

// The parts of the zip archive, read whole.
class Archive {
 public:
  // A freep of 0 leaves the bytes owned by the caller, so the viewed data must outlive the
  // Archive.
  explicit Archive(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    // If creating the source fails, archive_ keeps its null initialiser, so the single check below
    // covers both failures.
    if (source != nullptr) archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (archive_ == nullptr) {
      if (source != nullptr) zip_source_free(source);
      const std::string why = zip_error_strerror(&error);
      zip_error_fini(&error);
      throw NotText("not a readable workbook (a broken zip archive: " + why + ")");
    }
    zip_error_fini(&error);
  }
  ~Archive() { zip_discard(archive_); }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // A part that is absent gives nullopt, so each caller decides whether absence is fatal; a part
  // that is present but unreadable or short throws. The buffer is sized from stat.size, the
  // uncompressed size.
  std::optional<std::string> part(std::string_view name) const {
    zip_stat_t stat;
    if (zip_stat(archive_, std::string(name).c_str(), 0, &stat) != 0) return std::nullopt;
    zip_file_t* file = zip_fopen_index(archive_, stat.index, 0);
    if (file == nullptr)
      throw NotText(fmt::format("not a readable workbook ({} cannot be read)", name));
    std::string text(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t got = zip_fread(file, text.data(), text.size());
    zip_fclose(file);
    if (got < 0 || static_cast<std::size_t>(got) != text.size())
      throw NotText(fmt::format("not a readable workbook ({} is damaged)", name));
    return text;
  }

 private:
  zip_t* archive_ = nullptr;
};

// Parses XML with callbacks for element starts and ends and character data.
struct XmlHandlers {
  std::function<void(std::string_view, const XML_Char**)> start;
  std::function<void(std::string_view)> end;
  std::function<void(std::string_view)> text;
};

// Each part is parsed in one final call. The handlers travel as user data so that the capture-less
// lambdas, which convert to C callbacks, can reach them; an empty handler is skipped.
void parse_xml(const std::string& xml, std::string_view part, XmlHandlers& handlers) {
  const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
      XML_ParserCreate("UTF-8"), XML_ParserFree);
  XML_SetUserData(parser.get(), &handlers);
  XML_SetElementHandler(
      parser.get(),
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        auto& h = *static_cast<XmlHandlers*>(data);
        if (h.start) h.start(local(name), attributes);
      },
      [](void* data, const XML_Char* name) {
        auto& h = *static_cast<XmlHandlers*>(data);
        if (h.end) h.end(local(name));
      });
  XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* s, int length) {
    auto& h = *static_cast<XmlHandlers*>(data);
    if (h.text) h.text(std::string_view(s, static_cast<std::size_t>(length)));
  });
  if (XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_ERROR)
    throw NotText(fmt::format("not a readable workbook ({}, line {}: {})", part,
                              XML_GetCurrentLineNumber(parser.get()),
                              XML_ErrorString(XML_GetErrorCode(parser.get()))));
}

// The name comes from the workbook's sheet element; relation is the id that the relationship part
// maps to the sheet's path.
struct Sheet {
  std::string name;
  std::string relation;
};

// The path in the archive of the worksheet asked for, or of the first.
std::string worksheet_part(const Archive& archive, const std::optional<std::string>& wanted) {
  const auto workbook = archive.part(kWorkbookPart);
  if (!workbook) throw NotText("a zip archive but no Excel workbook (no xl/workbook.xml)");
  std::vector<Sheet> sheets;
  XmlHandlers on_workbook;
  on_workbook.start = [&](std::string_view element, const XML_Char** attributes) {
    if (element != "sheet") return;
    sheets.push_back({std::string(attribute(attributes, "name").value_or("")),
                      std::string(attribute(attributes, "id").value_or(""))});
  };
  parse_xml(*workbook, kWorkbookPart, on_workbook);
  if (sheets.empty()) throw NotText("a workbook without a worksheet");

  // The default is the first sheet in document order. A requested name must match exactly, and the
  // error lists every sheet, e.g. "no worksheet "Data" in the workbook (it has "A", "B")". It is
  // an InputError rather than NotText because the file is a workbook.
  const Sheet* sheet = &sheets.front();
  if (wanted) {
    const auto found = std::find_if(sheets.begin(), sheets.end(),
                                    [&](const Sheet& s) { return s.name == *wanted; });
    if (found == sheets.end()) {
      std::vector<std::string> names;
      for (const Sheet& s : sheets) names.push_back("\"" + s.name + "\"");
      throw InputError(0, fmt::format("no worksheet \"{}\" in the workbook (it has {})", *wanted,
                                      fmt::join(names, ", ")));
    }
    sheet = &*found;
  }

  // Maps each relationship Id to its Target; a duplicate Id keeps the later Target. Without a
  // relationship part the map stays empty and the lookup below throws.
  std::map<std::string, std::string> targets;
  if (const auto relations = archive.part(kRelationsPart)) {
    XmlHandlers on_relations;
    on_relations.start = [&](std::string_view element, const XML_Char** attributes) {
      if (element != "Relationship") return;
      targets[std::string(attribute(attributes, "Id").value_or(""))] =
          std::string(attribute(attributes, "Target").value_or(""));
    };
    parse_xml(*relations, kRelationsPart, on_relations);
  }
  // A Target of "worksheets/sheet1.xml" and one of "/xl/worksheets/sheet1.xml" both resolve to
  // "xl/worksheets/sheet1.xml".
  const auto target = targets.find(sheet->relation);
  if (target == targets.end() || target->second.empty())
    throw NotText(fmt::format("not a readable workbook (worksheet \"{}\" has no part)",
                              sheet->name));
  // Targets are relative to xl/, or absolute within the archive.
  return target->second.starts_with('/') ? target->second.substr(1) : "xl/" + target->second;
}

// Each si starts an entry, and the text of all its t elements is appended, so rich-text runs join
// into one value. The vector index is the index that cells of type "s" refer to. With no
// shared-string part the list is empty, and any such cell then throws.
std::vector<std::string> shared_strings(const Archive& archive) {
  std::vector<std::string> strings;
  const auto part = archive.part(kSharedStringsPart);
  if (!part) return strings;
  bool in_text = false;
  bool in_phonetic = false;  // a reading aid of East Asian text, no part of the value
  XmlHandlers handlers;
  handlers.start = [&](std::string_view element, const XML_Char**) {
    if (element == "si") strings.emplace_back();
    if (element == "rPh") in_phonetic = true;
    if (element == "t" && !in_phonetic) in_text = true;
  };
  handlers.end = [&](std::string_view element) {
    if (element == "rPh") in_phonetic = false;
    if (element == "t") in_text = false;
  };
  handlers.text = [&](std::string_view s) {
    // The empty check drops text met before the first si.
    if (in_text && !strings.empty()) strings.back() += s;
  };
  parse_xml(*part, kSharedStringsPart, handlers);
  return strings;
}

// The column of a cell reference ("C12" is 2), counted from 0.
std::optional<std::size_t> column_of(std::string_view reference) {
  // Letters count in base 26 with A as 1: "AB7" gives 1*26+2 = 28, then 27. Reading stops at the
  // first non-letter; no letter gives nullopt, and the caller then keeps its running column.
  std::size_t column = 0;
  std::size_t letters = 0;
  for (const char c : reference) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    column = column * 26 + static_cast<std::size_t>(std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
    ++letters;
  }
  if (letters == 0) return std::nullopt;
  return column - 1;
}

// This keeps each sheet row on one CSV line: "a\r\nb" becomes "a  b", with two blanks.
std::string one_line_cell(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

bool is_workbook_file(std::string_view file_name) { return lower(file_name).ends_with(".xlsx"); }

std::string worksheet_as_table(std::string_view workbook, const std::optional<std::string>& sheet) {
  // An encrypted workbook is an Office compound document, not a zip archive.
  if (sniff_input(workbook.substr(0, 8)) == InputKind::ole)
    throw NotText("an encrypted workbook or an old .xls one: save it unencrypted as .xlsx or "
                  "as CSV");
  const Archive archive(workbook);
  const std::string part = worksheet_part(archive, sheet);
  const auto xml = archive.part(part);
  if (!xml) throw NotText(fmt::format("not a readable workbook ({} is missing)", part));
  const std::vector<std::string> strings = shared_strings(archive);

  std::string table;
  std::size_t lines = 0;           // lines written so far
  std::size_t row = 0;             // the sheet row being read, from 1
  std::vector<std::string> cells;  // of that row
  std::size_t column = 0;
  std::string type;
  std::string value;
  std::string inline_text;
  bool in_value = false;
  bool in_inline = false;
  const auto finish_row = [&] {
    while (lines + 1 < row) {  // empty rows keep the line numbers those of the sheet
      table += '\n';
      ++lines;
    }
    std::vector<std::string> quoted;
    for (const std::string& c : cells) quoted.push_back(csv_quoted(one_line_cell(c)));
    table += fmt::format("{}\n", fmt::join(quoted, ","));
    ++lines;
    cells.clear();
  };
  XmlHandlers handlers;
  handlers.start = [&](std::string_view element, const XML_Char** attributes) {
    if (element == "row") {
      const auto r = attribute(attributes, "r");
      // A row without r takes the next number. std::stoul throws for text that is no number, and
      // the catch below turns that into NotText.
      row = r ? static_cast<std::size_t>(std::stoul(std::string(*r))) : row + 1;
      column = 0;
    } else if (element == "c") {
      const auto reference = attribute(attributes, "r");
      // A cell whose reference is missing or has no letters takes the column after the previous
      // cell.
      if (reference) column = column_of(*reference).value_or(column);
      // Type, value and inline text are reset for each cell so that nothing carries over from the
      // cell before.
      type = std::string(attribute(attributes, "t").value_or(""));
      value.clear();
      inline_text.clear();
    } else if (element == "v") {
      in_value = true;
    } else if (element == "is") {
      in_inline = true;
    }
  };
  handlers.text = [&](std::string_view s) {
    if (in_value) value += s;
    if (in_inline) inline_text += s;
  };
  handlers.end = [&](std::string_view element) {
    if (element == "v") {
      in_value = false;
    } else if (element == "is") {
      in_inline = false;
    } else if (element == "c") {
      std::string cell;
      if (type == "s") {
        // An empty value is forced out of range so that it throws too; with 3 strings, the values
        // "3" and "" both fail.
        const std::size_t index = value.empty() ? strings.size() : std::stoul(value);
        if (index >= strings.size())
          throw NotText(fmt::format("not a readable workbook (a shared string {} that is not "
                                    "there)", value));
        cell = strings[index];
      } else if (type == "inlineStr") {
        cell = inline_text;
      } else if (type == "b") {
        // Only "1" is TRUE; any other value, an empty one included, is FALSE.
        cell = value == "1" ? "TRUE" : "FALSE";
      } else {
        cell = value;  // a number, a formula's cached value, or an error such as #DIV/0!
      }
      // A later cell in the same column overwrites the earlier one; the increment places a
      // following cell that has no reference.
      if (cells.size() <= column) cells.resize(column + 1);
      cells[column] = std::move(cell);
      ++column;
    } else if (element == "row") {
      finish_row();
    }
  };
  try {
    parse_xml(*xml, part, handlers);
  } catch (const std::logic_error&) {  // a row number or string index that is no number
    throw NotText(fmt::format("not a readable workbook ({} is malformed)", part));
  }
  // A sheet without any row gives an empty table.
  return table;
}

}  // namespace dovrel
