// Excel workbooks read as tables. The workbooks are made here with libxlsxwriter, a writer of
// its own, in its two ways of writing strings (shared and, with constant memory, inline).
#include "input/workbook.hpp"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <sstream>

#include "input/input_error.hpp"
#include "input/sample_reader.hpp"
#include "input/text_input.hpp"
#include "support/temp_dir.hpp"

namespace dovrel {
namespace {

using testing::read_file;
using testing::TempDir;

// Writes a workbook of two sheets: "Analyses" with a header, a blank row, a garnet whose SiO2
// is a formula with its cached value and a boolean in an ignored column, and an olivine; then
// "Other" with one plagioclase.
std::string make_workbook(const TempDir& dir, bool constant_memory) {
  const std::string path = (dir.path() / "made.xlsx").string();
  lxw_workbook_options options{};
  options.constant_memory = constant_memory ? LXW_TRUE : LXW_FALSE;
  lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Analyses");
  const char* header[] = {"Mineral", "Sample", "SiO2", "MgO", "FeO", "Checked"};
  for (lxw_col_t c = 0; c < 6; ++c) worksheet_write_string(sheet, 0, c, header[c], nullptr);
  // Row 2 (index 1) stays empty.
  worksheet_write_string(sheet, 2, 0, "Grt", nullptr);
  worksheet_write_string(sheet, 2, 1, "core, \"A\"\nsecond line", nullptr);
  worksheet_write_formula_num(sheet, 2, 2, "=18.95*2", nullptr, 37.9);
  worksheet_write_number(sheet, 2, 3, 5.1, nullptr);
  worksheet_write_number(sheet, 2, 4, 31.4, nullptr);
  worksheet_write_boolean(sheet, 2, 5, 1, nullptr);
  worksheet_write_string(sheet, 3, 0, "ol", nullptr);
  worksheet_write_string(sheet, 3, 1, "Fo90", nullptr);
  worksheet_write_number(sheet, 3, 2, 40.8, nullptr);
  worksheet_write_number(sheet, 3, 3, 49.35, nullptr);
  // FeO left empty.
  lxw_worksheet* other = workbook_add_worksheet(workbook, "Other");
  worksheet_write_string(other, 0, 0, "mineral", nullptr);
  worksheet_write_string(other, 0, 1, "SiO2", nullptr);
  worksheet_write_string(other, 1, 0, "Pl", nullptr);
  worksheet_write_number(other, 1, 1, 61.8, nullptr);
  EXPECT_EQ(workbook_close(workbook), LXW_NO_ERROR);
  return read_file(path);
}

std::vector<SampleRecord> read_workbook(const std::string& bytes,
                                        const std::optional<std::string>& sheet = {}) {
  std::istringstream in(bytes);
  const auto reader =
      make_sample_reader(in, "lab.XLSX", [](std::size_t, const std::string&) {}, sheet);
  std::vector<SampleRecord> samples;
  while (auto s = reader->next()) samples.push_back(*s);
  return samples;
}

TEST(Workbook, CellsOfTheFirstSheetInBothStringForms) {
  TempDir dir;
  for (const bool constant_memory : {false, true}) {
    const std::vector<SampleRecord> samples = read_workbook(make_workbook(dir, constant_memory));
    ASSERT_EQ(samples.size(), 2u) << constant_memory;
    EXPECT_EQ(samples[0].code, "Grt");
    EXPECT_EQ(samples[0].name, "core, \"A\" second line");
    EXPECT_EQ(samples[0].wt[SiO2], 37.9);  // the formula's cached value
    EXPECT_EQ(samples[0].wt[MgO], 5.1);
    EXPECT_EQ(samples[0].wt[FeO], 31.4);
    EXPECT_EQ(samples[0].line, 3u);  // the sheet's row
    EXPECT_EQ(samples[1].name, "Fo90");
    EXPECT_EQ(samples[1].wt[MgO], 49.35);
    EXPECT_EQ(samples[1].wt[FeO], 0);
    EXPECT_EQ(samples[1].line, 4u);
  }
}

TEST(Workbook, AnotherSheetByName) {
  TempDir dir;
  const std::string bytes = make_workbook(dir, false);
  const std::vector<SampleRecord> samples = read_workbook(bytes, "Other");
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(samples[0].code, "Pl");
  EXPECT_EQ(samples[0].wt[SiO2], 61.8);
  try {
    read_workbook(bytes, "Sheet9");
    ADD_FAILURE() << "no error";
  } catch (const InputError& e) {
    EXPECT_STREQ(e.what(), "no worksheet \"Sheet9\" in the workbook (it has \"Analyses\", \"Other\")");
  }
}

TEST(Workbook, WhatIsNoReadableWorkbookIsSaid) {
  TempDir dir;
  std::string damaged = make_workbook(dir, false);
  damaged.resize(damaged.size() / 2);
  const std::pair<std::string, std::string> cases[] = {
      {"PK\x03\x04 not really", "a broken zip archive"},
      {damaged, "not a readable workbook"},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 and more", "an encrypted workbook or an old .xls one"},
  };
  for (const auto& [bytes, says] : cases) {
    try {
      read_workbook(bytes);
      ADD_FAILURE() << says;
    } catch (const NotText& e) {
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
    }
  }
}

TEST(Workbook, ByItsExtension) {
  EXPECT_TRUE(is_workbook_file("a.xlsx"));
  EXPECT_TRUE(is_workbook_file("A.XLSX"));
  EXPECT_FALSE(is_workbook_file("a.xls"));
  EXPECT_FALSE(is_workbook_file("a.xlsx.csv"));
}

}  // namespace
}  // namespace dovrel
