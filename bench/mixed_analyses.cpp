// Writes a large analysis file of every mineral to standard output:
//   dovrel_mixed_analyses COUNT > mixed.txt
#include <cstdlib>
#include <exception>
#include <iostream>

#include "bench/mixed_analyses.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: dovrel_mixed_analyses COUNT > FILE\n";
    return 2;
  }
  try {
    const auto example = dovrel::mixed::read_example(DOVREL_EXAMPLE_FILE);
    dovrel::mixed::write_file(std::cout, example, std::strtoull(argv[1], nullptr, 10));
  } catch (const std::exception& error) {
    std::cerr << "dovrel_mixed_analyses: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
