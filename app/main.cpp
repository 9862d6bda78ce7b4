// dovrel62 and dovrel2: the same front end, built once per model set.
#include <iostream>

#include "app/cli.hpp"

#if DOVREL_MODEL_SET == 62
#define DOVREL_MODELS dovrel::set62_models
#else
#define DOVREL_MODELS dovrel::set2_models
#endif

int main(int argc, char** argv) {
  dovrel::TerminalConsole console;
  return dovrel::run_command_line(DOVREL_MODELS(), argc, argv, std::cout, std::cerr, console);
}
