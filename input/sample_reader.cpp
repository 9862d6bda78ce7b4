#include "input/sample_reader.hpp"

#include "input/table_reader.hpp"

namespace dovrel {

std::unique_ptr<SampleReader> make_sample_reader(std::istream& in,
                                                 const std::filesystem::path& file,
                                                 SampleReader::Warn warn) {
  if (is_table_file(file.filename().string()))
    return std::make_unique<TableReader>(in, std::move(warn));
  return std::make_unique<AnalysisReader>(in, std::move(warn));
}

}  // namespace dovrel
