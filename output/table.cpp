/*
 * Collects one column per sample and writes them at most eight at a time as a block: rows of
 * sample and mineral, one row of weights per oxide, the oxide total, oxygens, one row of cations
 * per oxide, and their sum. Each row is a right-aligned label of width 10 followed, per column, by
 * a tab and a 9-wide cell.
 */
#include "output/table.hpp"

#include "output/fields.hpp"

namespace dovrel {

namespace {
constexpr std::size_t kMaxLabel = 10;
constexpr int kLabelWidth = 10;
constexpr int kCellWidth = 9;

// Keeps the first 10 bytes of the text; shorter text is kept whole.
std::string cut(std::string_view text) { return std::string(text.substr(0, kMaxLabel)); }
}  // namespace

void SummaryTable::add(std::string_view name, std::string_view mineral, const OxideVector& wt,
                       const OxideVector& cats, double oxide_total, double cation_total,
                       double oxygens) {
  columns_.push_back({cut(name), cut(mineral), wt, cats, oxide_total, cation_total, oxygens});
  // A full block is written at once and the columns cleared, so at most 8 are held.
  if (columns_.size() == kBlockColumns) write_block();
}

// Writes whatever is pending; with nothing pending the block carries the row labels alone.
void SummaryTable::finish() { write_block(); }

void SummaryTable::write_block() {
  OutputBuffer block;
  // Writes the label, then one tab-led cell per held column, and ends the row.
  auto row = [&](std::string_view label, auto cell) {
    append_right(block, label, kLabelWidth);
    for (const TableColumn& c : columns_) {
      block.push_back('\t');
      cell(c);
    }
    block.push_back('\n');
  };
  auto number = [&](double v, int decimals) { append_fixed(block, v, kCellWidth, decimals); };

  append(block, "\n\n\n\n\n");
  row("Sample", [&](const TableColumn& c) { append_right(block, c.name, kCellWidth); });
  row("Min", [&](const TableColumn& c) { append_right(block, c.mineral, kCellWidth); });
  append(block, "\n");
  for (std::size_t i = 0; i < kOxideCount; ++i)
    row(kOxides[i].oxide_text, [&](const TableColumn& c) { number(c.wt[i], 2); });
  append(block, "\n");
  row("Totals", [&](const TableColumn& c) { number(c.oxide_total, 2); });
  append(block, "\n");
  row("Oxygens", [&](const TableColumn& c) { number(c.oxygens, 1); });
  append(block, "\n");
  for (std::size_t i = 0; i < kOxideCount; ++i)
    row(kOxides[i].cation_text, [&](const TableColumn& c) { number(c.cats[i], 3); });
  append(block, "\n");
  row("Sum", [&](const TableColumn& c) { number(c.cation_total, 3); });
  write(out_, block);
  // Cleared so the next block starts empty.
  columns_.clear();
}

}  // namespace dovrel
