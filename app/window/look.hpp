// What the window of dovrel62 and of dovrel2 do differently, beside the caption and the
// report's title line of their model set.
#pragma once

namespace dovrel {

struct WindowLook {
  int title_pixels;     // character height of the program name at the top
  bool run_is_default;  // Run has a teal face and Enter presses it
  int left, top;        // where the window opens on the screen
};

inline constexpr WindowLook kLook62{24, true, 251, 242};
inline constexpr WindowLook kLook2{21, false, 283, 144};

}  // namespace dovrel
