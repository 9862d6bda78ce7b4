#include "output/table.hpp"

#include <fmt/format.h>
#include <fmt/ostream.h>

namespace dovrel {

namespace {
constexpr std::size_t kMaxLabel = 10;

std::string cut(std::string_view text) { return std::string(text.substr(0, kMaxLabel)); }
}  // namespace

void SummaryTable::add(std::string_view name, std::string_view mineral, const OxideVector& wt,
                       const OxideVector& cats, double oxide_total, double cation_total,
                       double oxygens) {
  columns_.push_back({cut(name), cut(mineral), wt, cats, oxide_total, cation_total, oxygens});
  if (columns_.size() == kBlockColumns) write_block();
}

void SummaryTable::finish() { write_block(); }

void SummaryTable::write_block() {
  auto row = [&](std::string_view label, auto cell) {
    fmt::print(out_, "{:>10}", label);
    for (const TableColumn& c : columns_) fmt::print(out_, "\t{}", cell(c));
    out_ << '\n';
  };
  auto number = [](double v, int decimals) { return fmt::format("{:9.{}f}", v, decimals); };

  out_ << "\n\n\n\n\n";
  row("Sample", [](const TableColumn& c) { return fmt::format("{:>9}", c.name); });
  row("Min", [](const TableColumn& c) { return fmt::format("{:>9}", c.mineral); });
  out_ << '\n';
  for (std::size_t i = 0; i < kOxideCount; ++i)
    row(kOxides[i].oxide_text, [&](const TableColumn& c) { return number(c.wt[i], 2); });
  out_ << '\n';
  row("Totals", [&](const TableColumn& c) { return number(c.oxide_total, 2); });
  out_ << '\n';
  row("Oxygens", [&](const TableColumn& c) { return number(c.oxygens, 1); });
  out_ << '\n';
  for (std::size_t i = 0; i < kOxideCount; ++i)
    row(kOxides[i].cation_text, [&](const TableColumn& c) { return number(c.cats[i], 3); });
  out_ << '\n';
  row("Sum", [&](const TableColumn& c) { return number(c.cation_total, 3); });
  columns_.clear();
}

}  // namespace dovrel
