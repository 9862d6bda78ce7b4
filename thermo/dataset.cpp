/*
 * Turns two texts into a Dataset: end-members in blocks of four lines, and a lower triangle of
 * enthalpy covariance. Each text is split into numbered lines of blank-separated fields, and each
 * field is read as a number on its own. Any malformed entry throws std::runtime_error naming the
 * text and the line. The constructor must parse the end-members and sort the name index before it
 * reads the covariance, because the covariance header's names are looked up through index_of.
 * dataset62 builds one shared instance from the built-in texts.
 */
#include "thermo/dataset.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "input/parse_double.hpp"
#include "thermo/embedded_data.hpp"

namespace dovrel::thermo {

namespace {

constexpr std::string_view kEndMemberText = "end-member data";
constexpr std::string_view kCovarianceText = "enthalpy covariance";

// A line that holds a field, with its number in the text (from 1) for messages.
struct Line {
  std::size_t number = 0;
  std::vector<std::string_view> fields;
};

[[noreturn]] void fail(std::string_view text, std::size_t line, std::string_view message) {
  throw std::runtime_error(fmt::format("{}, line {}: {}", text, line, message));
}

std::vector<std::string_view> fields_of(std::string_view line) {
  constexpr std::string_view kBlanks = " \t\r";
  std::vector<std::string_view> fields;
  // A field runs from a non-blank to the next blank or the line's end, so " a\tb " gives "a" and
  // "b"; min turns npos for the last field into the line's size.
  for (std::size_t begin = line.find_first_not_of(kBlanks); begin != std::string_view::npos;) {
    const std::size_t end = std::min(line.find_first_of(kBlanks, begin), line.size());
    fields.push_back(line.substr(begin, end - begin));
    begin = line.find_first_not_of(kBlanks, end);
  }
  return fields;
}

// The lines that hold a field; with `skip_comments`, not those whose first field starts with '#'.
std::vector<Line> lines_of(std::string_view text, bool skip_comments) {
  std::vector<Line> lines;
  std::size_t number = 0;
  for (std::size_t begin = 0; begin < text.size();) {
    // The last line may have no '\n'. The count still rises on blank lines, so reported numbers
    // match the text.
    const std::size_t end = std::min(text.find('\n', begin), text.size());
    ++number;
    std::vector<std::string_view> fields = fields_of(text.substr(begin, end - begin));
    // fields_of never yields an empty field, so front().front() always has a character to read.
    if (!fields.empty() && !(skip_comments && fields.front().front() == '#')) {
      lines.push_back({number, std::move(fields)});
    }
    begin = end + 1;
  }
  return lines;
}

std::optional<double> number(std::string_view field) {
  double value = 0;
  const auto [end, error] = parse_double(field.data(), field.data() + field.size(), value);
  // The whole field must be consumed, so a field like "1.5x" is rejected instead of read as 1.5.
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

// The fields of `line` from `first` on, all numbers.
std::vector<double> numbers(std::string_view text, const Line& line, std::size_t first = 0) {
  std::vector<double> values;
  for (std::size_t i = first; i < line.fields.size(); ++i) {
    const std::optional<double> value = number(line.fields[i]);
    if (!value) fail(text, line.number, fmt::format("\"{}\" is not a number", line.fields[i]));
    values.push_back(*value);
  }
  return values;
}

std::vector<double> exactly(std::string_view text, const Line& line, std::size_t count,
                            std::string_view what) {
  std::vector<double> values = numbers(text, line);
  if (values.size() != count) {
    fail(text, line.number, fmt::format("expected {} numbers ({}), found {}", count, what,
                                        values.size()));
  }
  return values;
}

// Line 1: name, an unused code, pairs (element code, amount), a closing 0.
void read_formula(const Line& line, EndMemberData& e) {
  e.name = std::string(line.fields.front());
  const std::vector<double> values = numbers(kEndMemberText, line, 1);
  // The name is not in values, so values[0] is the code that is ignored. For "name 0 1 2 10 4 0",
  // values is {0,1,2,10,4,0}: six numbers, even, ending in 0. That gives the pairs (1,2) and
  // (10,4).
  if (values.size() < 2 || values.size() % 2 != 0 || values.back() != 0) {
    fail(kEndMemberText, line.number,
         "expected a code, pairs of element code and amount, and a closing 0");
  }
  for (std::size_t i = 1; i + 1 < values.size(); i += 2) {
    const double code = values[i];
    // Codes must be whole numbers from 1 to kElementSlots − 1; slot 0 stays empty.
    if (code < 1 || code >= kElementSlots || code != std::floor(code)) {
      fail(kEndMemberText, line.number, fmt::format("{} is no element code (1 to 19)", code));
    }
    const auto element = static_cast<std::size_t>(code);
    // Adding lets a code that appears twice add up its amounts. The charge goes into the
    // composition but is left out of the atom count.
    e.composition[element] += values[i + 1];
    if (element != kCharge) e.atoms += values[i + 1];
  }
}

// The number of parameters an order flag takes; an aqueous species (−1) takes any.
std::optional<std::size_t> order_parameter_count(double flag) {
  if (flag == 0) return 0;
  if (flag == 1) return 3;
  if (flag == 2) return 6;
  return std::nullopt;
}

bool order_flag_at(const std::vector<double>& v, std::size_t at) {
  if (at >= v.size()) return false;
  const std::optional<std::size_t> count = order_parameter_count(v[at]);
  // A flag of −1 accepts any tail. A flag of 0, 1 or 2 fits only if exactly its parameter count
  // follows it, which lets the caller tell a flag from dκ/dT.
  return v[at] == -1 || (count && v.size() == at + 1 + *count);
}

// Line 4: α₀, κ₀, κ₀′, κ₀″, then the order flag and its parameters. The melt end-members
// (qL, foL, …) hold one more number before the flag, dκ/dT.
void read_elastic_and_order(const Line& line, EndMemberData& e) {
  const std::vector<double> v = numbers(kEndMemberText, line);
  if (v.size() < 5) {
    fail(kEndMemberText, line.number,
         fmt::format("expected alpha0, kappa0, kappa0', kappa0'' and an order flag, found {} "
                     "numbers",
                     v.size()));
  }
  e.alpha0 = v[0];
  e.kappa0 = v[1];
  e.kappa0_p = v[2];
  e.kappa0_pp = v[3];
  std::size_t at = 4;
  // If v[4] does not fit as a flag but v[5] does, v[4] is dκ/dT. For example, "… 1e-3 0" stores
  // 1e-3 and reads flag 0 with no parameters. For "… 0" alone, v[4] is the flag.
  if (!order_flag_at(v, at) && order_flag_at(v, at + 1)) e.kappa0_t = v[at++];
  const double flag = v[at];
  const std::size_t parameters = v.size() - at - 1;
  auto parameter = [&](std::size_t i) { return v[at + 1 + i]; };
  auto expect = [&](std::size_t count, std::string_view what) {
    if (parameters != count) {
      fail(kEndMemberText, line.number,
           fmt::format("order flag {} takes {} parameters ({}), found {}", flag, count, what,
                       parameters));
    }
  };
  if (flag == 0) {
    expect(0, "none");
  } else if (flag == 1) {
    expect(3, "Tc0, Smax, Vmax");
    e.order = Order::landau;
    e.landau = {parameter(0), parameter(1), parameter(2)};
  } else if (flag == 2) {
    expect(6, "dH, dV, W, WV, n, f");
    e.order = Order::bragg_williams;
    e.bragg_williams = {parameter(0), parameter(1), parameter(2),
                        parameter(3), parameter(4), parameter(5)};
  } else if (flag == -1) {
    // The aqueous flag is not checked against any parameter count.
    e.order = Order::aqueous;  // its parameters are not used here
  } else {
    fail(kEndMemberText, line.number, fmt::format("{} is no order flag (0, 1, 2 or -1)", flag));
  }
}

struct ParsedEndMember {
  EndMemberData data;
  // This is kept only to name the later block when two blocks share a name.
  std::size_t line = 0;  // where its block starts
};

// A line whose first field is not a number starts a block of four.
std::vector<ParsedEndMember> parse_end_members(std::string_view text) {
  const std::vector<Line> lines = lines_of(text, false);
  std::vector<ParsedEndMember> parsed;
  // Comment lines are not skipped here, so a line starting with '#' counts as a line of a block.
  for (std::size_t i = 0; i < lines.size(); i += 4) {
    const Line& head = lines[i];
    if (number(head.fields.front())) {
      fail(kEndMemberText, head.number, "expected the name that starts an end-member");
    }
    for (std::size_t k = 1; k < 4; ++k) {
      // Each of the three lines after the name must start with a number. If the text ends early,
      // the error names the head line, and k is how many lines the block has.
      if (i + k == lines.size() || !number(lines[i + k].fields.front())) {
        fail(kEndMemberText, i + k == lines.size() ? head.number : lines[i + k].number,
             fmt::format("the block of {} has {} lines, not 4", head.fields.front(), k));
      }
    }
    EndMemberData e;
    read_formula(head, e);
    const std::vector<double> hsv = exactly(kEndMemberText, lines[i + 1], 3, "H, S, V0");
    e.h = hsv[0];
    e.s = hsv[1];
    e.v0 = hsv[2];
    const std::vector<double> cp = exactly(kEndMemberText, lines[i + 2], 4, "Cp a, b, c, d");
    e.cp_a = cp[0];
    e.cp_b = cp[1];
    e.cp_c = cp[2];
    e.cp_d = cp[3];
    read_elastic_and_order(lines[i + 3], e);
    parsed.push_back({std::move(e), head.number});
  }
  return parsed;
}

}  // namespace

Dataset::Dataset(std::string_view end_member_text, std::string_view covariance_text) {
  std::vector<ParsedEndMember> parsed = parse_end_members(end_member_text);
  for (ParsedEndMember& p : parsed) end_members_.push_back(std::move(p.data));

  by_name_.resize(end_members_.size());
  for (std::size_t i = 0; i < by_name_.size(); ++i) by_name_[i] = i;
  // Stable, so that of two blocks of one name the later is reported.
  std::stable_sort(by_name_.begin(), by_name_.end(), [this](std::size_t a, std::size_t b) {
    return end_members_[a].name < end_members_[b].name;
  });
  // After the stable sort, equal names sit next to each other in file order. end_members_ was
  // filled in parse order, so the same index finds the block's line in parsed.
  const auto same_name = std::adjacent_find(
      by_name_.begin(), by_name_.end(), [this](std::size_t a, std::size_t b) {
        return end_members_[a].name == end_members_[b].name;
      });
  if (same_name != by_name_.end()) {
    const std::size_t later = *std::next(same_name);
    fail(kEndMemberText, parsed[later].line,
         fmt::format("{} has a block already", end_members_[later].name));
  }

  const std::size_t n = end_members_.size();
  // Pairs of end-members that the covariance text does not list stay 0.
  covariance_.assign(n * n, 0);
  // Here, unlike in the end-member text, '#' lines are skipped before the header is taken.
  const std::vector<Line> lines = lines_of(covariance_text, true);
  if (lines.empty()) fail(kCovarianceText, 1, "expected the line of end-member names");
  const Line& names = lines.front();
  std::vector<std::size_t> positions;
  for (std::string_view name : names.fields) {
    const std::optional<std::size_t> position = index_of(name);
    if (!position) {
      fail(kCovarianceText, names.number,
           fmt::format("{} is not in the end-member data", name));
    }
    if (std::find(positions.begin(), positions.end(), *position) != positions.end()) {
      fail(kCovarianceText, names.number, fmt::format("{} is named twice", name));
    }
    positions.push_back(*position);
  }
  // After the header there must be exactly one row per name.
  if (lines.size() - 1 != positions.size()) {
    fail(kCovarianceText, lines.back().number,
         fmt::format("expected {} rows, one per name, found {}", positions.size(),
                     lines.size() - 1));
  }
  // Row r holds r+1 values, for the header names 0 to r, and each value is written to both halves.
  // With header "a b" and rows "1" and "2 3": cov(a,a)=1, cov(a,b)=cov(b,a)=2, cov(b,b)=3.
  for (std::size_t row = 0; row < positions.size(); ++row) {
    const std::vector<double> values =
        exactly(kCovarianceText, lines[row + 1], row + 1,
                fmt::format("columns 1 to {} of row {}", row + 1, row + 1));
    for (std::size_t column = 0; column <= row; ++column) {
      covariance_[positions[row] * n + positions[column]] = values[column];
      covariance_[positions[column] * n + positions[row]] = values[column];
    }
  }
}

std::optional<std::size_t> Dataset::index_of(std::string_view name) const {
  // This is a binary search, so it needs by_name_ sorted by name, as the constructor leaves it. A
  // miss or a near match returns nullopt.
  const auto found = std::lower_bound(
      by_name_.begin(), by_name_.end(), name,
      [this](std::size_t i, std::string_view key) { return end_members_[i].name < key; });
  if (found == by_name_.end() || end_members_[*found].name != name) return std::nullopt;
  return *found;
}

const EndMemberData* Dataset::find(std::string_view name) const {
  const std::optional<std::size_t> i = index_of(name);
  return i ? &end_members_[*i] : nullptr;
}

double Dataset::enthalpy_covariance(std::size_t i, std::size_t j) const {
  // The matrix is row-major, n by n, with i and j being positions in end_members_.
  return covariance_[i * end_members_.size() + j];
}

const Dataset& dataset62() {
  // The function-local static is built once, on the first call, and C++ makes that start-up
  // thread-safe. A parse error throws from that first call.
  static const Dataset dataset(end_members_62_text(), enthalpy_covariance_62_text());
  return dataset;
}

}  // namespace dovrel::thermo
