// The summary table (_tab.txt): one tab-separated column per sample, in blocks of 8.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "formula/oxides.hpp"

namespace dovrel {

struct TableColumn {
  std::string name;      // cut to 10 characters
  std::string mineral;   // cut to 10 characters
  OxideVector wt{};
  OxideVector cats{};
  double oxide_total = 0;
  double cation_total = 0;
  double oxygens = 0;
};

class SummaryTable {
 public:
  static constexpr std::size_t kBlockColumns = 8;

  explicit SummaryTable(std::ostream& out) : out_(out) { columns_.reserve(kBlockColumns); }

  // Adds a sample; after every 8th a block is written and the buffer emptied.
  void add(std::string_view name, std::string_view mineral, const OxideVector& wt,
           const OxideVector& cats, double oxide_total, double cation_total, double oxygens);

  // Writes the pending block, with labels only when no sample is pending.
  void finish();

 private:
  void write_block();

  std::ostream& out_;
  std::vector<TableColumn> columns_;
};

}  // namespace dovrel
