// Runs one of the real programs with arguments, standard input empty, and keeps what it said.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.hpp"

namespace dovrel::testing {

struct Outcome {
  int status;
  std::string out, err;
};

// `args` go to the shell as written; `work` holds the captured streams meanwhile.
inline Outcome run_program(const std::string& program, const std::string& args,
                           const std::filesystem::path& work) {
  const std::filesystem::path out = work / "stdout.log";
  const std::filesystem::path err = work / "stderr.log";
  const std::string command =
      program + " " + args + " >" + out.string() + " 2>" + err.string() + " </dev/null";
  const int raw = std::system(command.c_str());
  Outcome o{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return o;
}

}  // namespace dovrel::testing
