// What a file given as analyses holds, told from its first bytes, and its text as UTF-8.
#include "input/text_input.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "input/sample_reader.hpp"

namespace dovrel {
namespace {

TEST(TextInput, KindFromTheFirstBytes) {
  struct Case {
    std::string head;
    InputKind kind;
  };
  // The kind is judged from the leading bytes alone; an empty head counts as text.
  const Case cases[] = {
      {"SiO2 TiO2\nol a\n40 0\n", InputKind::text},
      {"", InputKind::text},
      // A NUL byte in a number: still text, a malformed number.
      {"SiO2 TiO2 Al2O3 MgO FeO\nol a\n40.8" + std::string(1, '\0') + "1 0 0 49.35 9.45\n*\n",
       InputKind::text},
      {"\xFF\xFEol", InputKind::utf16_le},
      {"\xFE\xFF\0o", InputKind::utf16_be},
      {"PK\x03\x04\x14\0\x06\0", InputKind::zip},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", InputKind::ole},
      {"%PDF-1.7\n", InputKind::pdf},
      {std::string("o\0l\0 \0a\0", 8), InputKind::binary},  // UTF-16 without its mark
  };
  // The head is streamed as the message on failure, so a failing case shows its bytes.
  for (const Case& c : cases) EXPECT_EQ(sniff_input(c.head), c.kind) << c.head;
}

TEST(TextInput, Utf8AndWindows1252) {
  EXPECT_TRUE(is_valid_utf8("Grt 1 \xC3\xA9\xE2\x82\xAC"));  // é €
  const std::string_view invalid[] = {"\xE9t\xE9", "\xC3", "\xC0\xAF", "\xED\xA0\x80",
                                      "\xF4\x90\x80\x80", "\x80"};
  for (const std::string_view text : invalid) EXPECT_FALSE(is_valid_utf8(text)) << text;
  // "Müller – Ø" in Windows-1252, then in UTF-8.
  EXPECT_EQ(windows1252_to_utf8("M\xFCller \x96 \xD8"), "M\xC3\xBCller \xE2\x80\x93 \xC3\x98");
  EXPECT_EQ(windows1252_to_utf8("\x81"), "\xEF\xBF\xBD");  // unassigned
  // as_utf8 keeps valid UTF-8 as it is and reads anything else as Windows-1252, so both calls end
  // in the same bytes.
  EXPECT_EQ(as_utf8("caf\xC3\xA9"), "caf\xC3\xA9");
  EXPECT_EQ(as_utf8("caf\xE9"), "caf\xC3\xA9");
}

// "SiO2\tMgO\r\nol\tF\xF6\r\n" with "Fö" as it reads in UTF-16.
std::string utf16(const std::string& ascii_and_latin1, bool little_endian) {
  // Each input byte becomes one UTF-16 code unit whose high byte is zero, placed after or before
  // the byte by byte order; only characters below U+0100 can be written this way.
  std::string out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char c : ascii_and_latin1) {
    const char low = c;
    out += little_endian ? std::string{low, '\0'} : std::string{'\0', low};
  }
  return out;
}

TEST(TextInput, Utf16IsDecodedToUtf8) {
  // The text holds a Windows-1252 byte, so the decoded stream must equal that text converted to
  // UTF-8.
  const std::string text = "mineral\tsample\tSiO2\tMgO\r\nol\tF\xF6-1\t40.8\t49.35\r\n";
  for (const bool little_endian : {true, false}) {
    std::istringstream raw(utf16(text, little_endian));
    TextInput input(raw);
    EXPECT_EQ(input.kind(), little_endian ? InputKind::utf16_le : InputKind::utf16_be);
    std::ostringstream decoded;
    // Streaming rdbuf() drains the whole decoded stream into one string.
    decoded << input.stream().rdbuf();
    EXPECT_EQ(decoded.str(), windows1252_to_utf8(text));
  }
  // A character beyond the first plane comes as a surrogate pair.
  std::istringstream pair(std::string("\xFF\xFE\x3D\xD8\x00\xDEx\0", 8));
  TextInput input(pair);
  std::ostringstream decoded;
  decoded << input.stream().rdbuf();
  EXPECT_EQ(decoded.str(), "\xF0\x9F\x98\x80x");
}

TEST(TextInput, LongInputPassesUnchanged) {
  std::string text;
  // 20,000 two-line records of plain text must pass through stream() byte for byte.
  for (int i = 0; i < 20000; ++i) text += "g G" + std::to_string(i) + "\n37.9 0 21.2\n";
  std::istringstream raw(text);
  TextInput input(raw);
  std::ostringstream passed;
  passed << input.stream().rdbuf();
  EXPECT_EQ(passed.str(), text);
}

TEST(TextInput, FilesThatAreNoTextAreRefusedByWhatTheyAre) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string says;
  };
  const Case cases[] = {
      {"x.csv", "PK\x03\x04 rest of a zip", "a zip archive, probably an Excel workbook: name it "
                                            ".xlsx or save it as CSV"},
      {"x.txt", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "an old Excel workbook (.xls)"},
      {"x.txt", "%PDF-1.4", "a PDF document"},
      {"x.tsv", std::string(64, '\0'), "a binary file"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.bytes);
    try {
      // make_sample_reader is given a name whose extension promises text, but the bytes decide;
      // next() is called so that reading actually starts.
      make_sample_reader(in, c.name, [](std::size_t, const std::string&) {})->next();
      ADD_FAILURE() << c.name << " read";
    } catch (const NotText& e) {
      // Only a phrase of the message is required, so the advice around it may vary.
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace dovrel
