// dovrel62 and dovrel2: the same front end, built once per model set. With arguments the
// command line runs; without, the window opens.
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

#include <QApplication>

#include "app/cli.hpp"
#include "app/front_end.hpp"
#include "app/window/look.hpp"
#include "app/window/main_window.hpp"

#if DOVREL_MODEL_SET == 62
#define DOVREL_MODELS dovrel::set62_models
#define DOVREL_LOOK dovrel::kLook62
#else
#define DOVREL_MODELS dovrel::set2_models
#define DOVREL_LOOK dovrel::kLook2
#endif

namespace {

bool set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Without a display Qt would abort; say how to run without the window instead.
bool can_open_window() {
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
  const dovrel::ModelSet& models = DOVREL_MODELS();
  if (argc > 1) {
    dovrel::TerminalConsole console;
    std::atomic<bool> interrupted{false};
    const dovrel::InterruptHandlers handlers(interrupted);
    return dovrel::run_command_line(models, argc, argv, std::cout, std::cerr, console,
                                    ::isatty(STDERR_FILENO) != 0, &interrupted);
  }
  if (!can_open_window()) {
    std::cerr << models.program << ": no display to open the window on; to run analysis files"
              << " without it, see '" << models.program << " --help'.\n";
    return dovrel::kExitUsage;
  }
  QApplication application(argc, argv);
  dovrel::MainWindow window(models, DOVREL_LOOK);
  window.show();
  return application.exec();
}
