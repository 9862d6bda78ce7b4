// A console that keeps the order-equation solver's lines and pauses of work done on any thread,
// to be passed on when that work is written, in input order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "models/model.hpp"

namespace dovrel {

class RecordedConsole : public Console {
 public:
  void line(std::string_view text) override { events_.push_back({std::string(text), false}); }
  void pause() override { events_.push_back({{}, true}); }

  void replay(Console& console) const {
    for (const Event& event : events_) event.pause ? console.pause() : console.line(event.text);
  }

 private:
  struct Event {
    std::string text;
    bool pause;
  };
  std::vector<Event> events_;
};

}  // namespace dovrel
