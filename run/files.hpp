// The files of one run: the analysis read and the outputs written beside their final names,
// then put into place together. Every failure names the operation and the system's own cause.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace dovrel {

// A file that cannot be read or written, or a malformed number: the message says which.
class RunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The two operations that putting outputs into place consists of. A test derives from it to
// make one of them fail.
class FileOperations {
 public:
  virtual ~FileOperations() = default;
  virtual std::error_code rename(const std::filesystem::path& from,
                                 const std::filesystem::path& to);
  virtual std::error_code remove(const std::filesystem::path& path);
};

FileOperations& real_file_operations();

// An analysis file opened for reading. Throws RunError when it cannot be opened or is a
// directory.
class InputFile {
 public:
  explicit InputFile(std::filesystem::path path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::istream& stream();
  std::uintmax_t size() const { return size_; }  // 0 where the file has no size (a pipe)
  // Throws RunError when a read failed.
  void check() const;

 private:
  class Buffer;
  std::filesystem::path path_;
  std::unique_ptr<Buffer> buffer_;
  std::uintmax_t size_ = 0;
  std::istream stream_;
};

// The name an output is written under until it is put into place: beside the final name, so
// that the move is a rename within one file system.
std::filesystem::path temporary_path(const std::filesystem::path& final_path);

// An output written to its temporary file. The temporary file is removed unless the output
// was put into place.
class PendingOutput {
 public:
  // Throws RunError when the final name is a directory or the temporary file cannot be created.
  explicit PendingOutput(std::filesystem::path final_path);
  ~PendingOutput();
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  std::ostream& stream();
  // Writes what is buffered and closes the file, once; throws RunError when either fails.
  void close();

  const std::filesystem::path& final_path() const { return final_; }
  const std::filesystem::path& temporary() const { return temporary_; }

 private:
  class Buffer;
  std::filesystem::path final_;
  std::filesystem::path temporary_;
  std::unique_ptr<Buffer> buffer_;
  std::ostream stream_;
};

// Removes the temporary files that a run killed before it could clean up (of a process that
// no longer exists) left beside these outputs; returns those removed.
std::vector<std::filesystem::path> remove_stale_temporaries(
    std::span<const std::filesystem::path> outputs);

// What a file is, where it is one of the outputs this program writes ("a sample report"), by
// its first line; nothing for anything else.
std::optional<std::string> own_output_kind(const std::filesystem::path& file);

// Puts every closed output into place, all or nothing: the earlier versions are first moved
// aside, then the new ones moved in; when any move fails, the new ones are taken back and the
// earlier ones restored, and RunError is thrown. A reader never finds old and new outputs side
// by side. Returns what could not be cleaned up afterwards (an earlier version that could not be
// removed), one text per problem.
std::vector<std::string> put_in_place(std::span<PendingOutput* const> outputs,
                                      FileOperations& files);

}  // namespace dovrel
