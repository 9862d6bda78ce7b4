// dovrel62 and dovrel2 for node: the command line of the native programs, without the window,
// reading and writing the real files (NODERAWFS). Built once per model set.
#include <iostream>

#include "app/cli.hpp"
#include "app/front_end.hpp"

int main(int argc, char** argv) {
#if DOVREL_MODEL_SET == 62
  const dovrel::ModelSet& models = dovrel::set62_models();
#else
  const dovrel::ModelSet& models = dovrel::set2_models();
#endif
  dovrel::TerminalConsole console;
  return dovrel::run_command_line(models, argc, argv, std::cout, std::cerr, console);
}
