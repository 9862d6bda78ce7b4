// A console for tests: records the lines written and counts the pauses.
#pragma once

#include <string>
#include <vector>

#include "models/model.hpp"

namespace dovrel::testing {

class RecordingConsole : public Console {
 public:
  void line(std::string_view text) override { lines.emplace_back(text); }
  void pause() override { ++pauses; }

  std::vector<std::string> lines;
  int pauses = 0;
};

}  // namespace dovrel::testing
