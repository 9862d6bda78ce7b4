// The reader of an analysis file, chosen by its name: a spreadsheet table for .csv and .tsv,
// the classic format for everything else.
#pragma once

#include <filesystem>
#include <istream>
#include <memory>

#include "input/reader.hpp"

namespace dovrel {

std::unique_ptr<SampleReader> make_sample_reader(std::istream& in,
                                                 const std::filesystem::path& file,
                                                 SampleReader::Warn warn);

}  // namespace dovrel
