/*
 * Reads an analysis file and writes outputs through raw descriptors, so that the errno of each
 * failed system call reaches the RunError message. Each output is written under a temporary name
 * that holds the process id, beside its final name. PendingOutput::close flushes and closes that
 * file, and put_in_place then renames all outputs in two passes: earlier versions aside first, new
 * ones in second, undoing what was done when a rename fails. The renames and removals go through
 * FileOperations. remove_stale_temporaries clears the temporaries of processes that are gone, and
 * own_output_kind recognises this program's outputs by their first non-blank line.
 */
#include "run/files.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dovrel {

namespace fs = std::filesystem;

namespace {

// The size of the fixed buffer that each input and each output Buffer holds.
constexpr std::size_t kBufferBytes = 1 << 16;

// The system's text for an errno value, taken right where the failing call returned.
std::string cause(int error) { return std::system_category().message(error); }

// Where an earlier output waits while the new ones are moved in.
fs::path aside_path(const fs::path& final_path) {
  // For example, out.csv in process 1234 is moved aside as out.csv.old1234, so two running
  // processes use different aside names.
  return final_path.string() + ".old" + std::to_string(::getpid());
}

}  // namespace

// Failures come back as an error_code instead of being thrown, so put_in_place can undo its work;
// an empty code means success.
std::error_code FileOperations::rename(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  return error;
}

// With the error_code overload, a path that does not exist is not an error: nothing is removed and
// the code stays empty.
std::error_code FileOperations::remove(const fs::path& path) {
  std::error_code error;
  fs::remove(path, error);
  return error;
}

// One instance, made on first use and shared by every caller.
FileOperations& real_file_operations() {
  static FileOperations operations;
  return operations;
}

// Reads through the descriptor so that a failed read keeps its errno.
class InputFile::Buffer : public std::streambuf {
 public:
  // Owns the descriptor from here on: the destructor closes it.
  explicit Buffer(int descriptor) : descriptor_(descriptor) {}
  ~Buffer() override { ::close(descriptor_); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  int error() const { return error_; }

 protected:
  int_type underflow() override {
    // Characters still in the buffer are served without a read. After a failed read the stream
    // stays at end of file, so the errno of the first failure is kept for check().
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (error_ != 0) return traits_type::eof();
    ssize_t got = 0;
    do {
      got = ::read(descriptor_, data_.data(), data_.size());
    } while (got < 0 && errno == EINTR);
    // A failed read ends the input like a real end of file; only check() tells the two apart.
    if (got < 0) {
      error_ = errno;
      got = 0;
    }
    // tellg is the bytes taken from the descriptor minus those still unread in the buffer: after
    // two full reads (131072 bytes) with 100 characters used from the second, it is 131072 - 65436
    // = 65636.
    consumed_ += static_cast<std::uintmax_t>(got);
    setg(data_.data(), data_.data(), data_.data() + got);
    return got == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
  }

  // Only the current position (tellg), which progress reports use.
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                   std::ios_base::openmode) override {
    // Every other seek fails with -1, which the stream reports as a failure.
    if (offset != 0 || direction != std::ios_base::cur) return pos_type(off_type(-1));
    return pos_type(static_cast<off_type>(consumed_) - (egptr() - gptr()));
  }

 private:
  int descriptor_;
  int error_ = 0;
  std::uintmax_t consumed_ = 0;
  std::array<char, kBufferBytes> data_{};
};

InputFile::InputFile(fs::path path) : path_(std::move(path)), stream_(nullptr) {
  const int descriptor = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    const int error = errno;  // before anything else can change it
    throw RunError("cannot open " + path_.string() + ": " + cause(error));
  }
  // Owned before fstat, so that a throw below destroys buffer_ and so closes the descriptor.
  buffer_ = std::make_unique<Buffer>(descriptor);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    const int error = errno;
    throw RunError("cannot read " + path_.string() + ": " + cause(error));
  }
  if (S_ISDIR(status.st_mode))
    throw RunError("cannot read " + path_.string() + ": it is a directory");
  // A pipe or a device has no meaningful st_size, so its size is reported as 0.
  size_ = S_ISREG(status.st_mode) ? static_cast<std::uintmax_t>(status.st_size) : 0;
  // The stream gets its buffer only here, once opening and checking have both succeeded.
  stream_.rdbuf(buffer_.get());
}

InputFile::~InputFile() = default;

std::istream& InputFile::stream() { return stream_; }

void InputFile::check() const {
  // Callers must call this after reading, since a failed read looks like a normal end of file.
  if (buffer_->error() != 0)
    throw RunError("cannot read " + path_.string() + ": " + cause(buffer_->error()));
}

// Writes through the descriptor so that a failed write keeps its errno.
class PendingOutput::Buffer : public std::streambuf {
 public:
  explicit Buffer(int descriptor) : descriptor_(descriptor) {
    // The whole array is the put area, so ::write is only called once the buffer fills, or on
    // flush.
    setp(data_.data(), data_.data() + data_.size());
  }
  ~Buffer() override {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  int error() const { return error_; }

  // Closes the descriptor; the errno of a failed close, or 0.
  int close_descriptor() {
    // Setting -1 before ::close keeps the destructor from closing the descriptor a second time; a
    // second call returns 0.
    if (descriptor_ < 0) return 0;  // closed before
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return ::close(descriptor) == 0 ? 0 : errno;
  }

 protected:
  int_type overflow(int_type c) override {
    // The buffer is emptied first, so c always fits. Returning eof on failure makes the stream
    // bad.
    if (!write_buffered()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  // Called by flush, and so by close().
  int sync() override { return write_buffered() ? 0 : -1; }

 private:
  bool write_buffered() {
    // Once a write has failed, every later call fails without writing, and error_ keeps the first
    // errno.
    if (error_ != 0) return false;
    for (const char* next = pbase(); next < pptr();) {
      // A write may take only part of the bytes; the loop goes on from where the last one stopped,
      // and it retries on EINTR.
      const ssize_t written = ::write(descriptor_, next, static_cast<std::size_t>(pptr() - next));
      if (written < 0) {
        if (errno == EINTR) continue;
        error_ = errno;
        return false;
      }
      next += written;
    }
    // The put area is reset only when every byte was written.
    setp(data_.data(), data_.data() + data_.size());
    return true;
  }

  int descriptor_;
  int error_ = 0;
  std::array<char, kBufferBytes> data_{};
};

namespace {
constexpr std::string_view kTemporarySuffix = ".tmp";  // then the writing process's id
}  // namespace

fs::path temporary_path(const fs::path& final_path) {
  // For example, out.csv in process 1234 is written as out.csv.tmp1234.
  return final_path.string() + std::string(kTemporarySuffix) + std::to_string(::getpid());
}

std::vector<fs::path> remove_stale_temporaries(std::span<const fs::path> outputs) {
  std::vector<fs::path> removed;
  for (const fs::path& output : outputs) {
    const fs::path folder = output.has_parent_path() ? output.parent_path() : fs::path(".");
    const std::string prefix = output.filename().string() + std::string(kTemporarySuffix);
    std::error_code error;
    // An error opening or stepping through the folder ends the scan of that folder without a
    // report.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      // A name must be the prefix followed by digits only. The bare prefix, with no process id
      // after it, is skipped.
      if (!name.starts_with(prefix) || name.size() == prefix.size()) continue;
      const std::string pid = name.substr(prefix.size());
      if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
      // A process that still exists may be writing it; ESRCH says none does.
      const auto id = static_cast<pid_t>(std::stoll(pid));
      // The process's own temporaries are kept. So is a file whose owner may still exist, which
      // covers kill succeeding and any errno other than ESRCH, such as EPERM.
      if (id == ::getpid() || ::kill(id, 0) == 0 || errno != ESRCH) continue;
      std::error_code ignored;
      // Only files that were actually removed are reported; a failed removal is ignored.
      if (fs::remove(it->path(), ignored)) removed.push_back(it->path());
    }
  }
  return removed;
}

std::optional<std::string> own_output_kind(const fs::path& file) {
  struct Kind {
    std::string_view starts;
    std::string_view is;
  };
  static constexpr Kind kKinds[] = {
      {"Output from program dovrel", "a sample report"},
      {"Calculations for P =", "a sample report"},
      {"Sample\t", "a summary table"},
      {"% equilith file", "an equilith data file"},
      {"sample,mineral,program,model_set,", "a CSV table"},
      {"assemblage,mode,P_kbar,", "a P-T table"},
      {"assemblage,sample,mineral,end_member,", "a P-T table"},
  };
  std::ifstream in(file, std::ios::binary);
  std::string line;
  // Looks at up to 8 lines, skipping those made only of spaces and CRs. The first other line alone
  // decides: either it matches or the result is nothing. A file that cannot be opened gives
  // nothing.
  for (int i = 0; i < 8 && std::getline(in, line); ++i) {
    const std::size_t start = line.find_first_not_of(" \r");
    if (start == std::string::npos) continue;
    const std::string_view text = std::string_view(line).substr(start);
    for (const Kind& kind : kKinds)
      if (text.starts_with(kind.starts)) return std::string(kind.is);
    // Unlike the prefixes above, this text may stand anywhere in the line. It is tried only after
    // every prefix.
    if (text.find(" average P-T of ") != std::string_view::npos) return "a P-T report";
    return std::nullopt;
  }
  return std::nullopt;
}

PendingOutput::PendingOutput(fs::path final_path)
    : final_(std::move(final_path)), temporary_(temporary_path(final_)), stream_(nullptr) {
  std::error_code ignored;
  // Checked first, so that no temporary file is created for a final name that is a directory.
  if (fs::is_directory(final_, ignored))
    throw RunError("cannot write " + final_.string() + ": it is a directory");
  const int descriptor =
      ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    const int error = errno;  // before anything else can change it
    throw RunError("cannot create " + temporary_.string() + ": " + cause(error));
  }
  buffer_ = std::make_unique<Buffer>(descriptor);
  stream_.rdbuf(buffer_.get());
}

PendingOutput::~PendingOutput() {
  // Still there unless the output was put into place.
  std::error_code ignored;
  // Once put_in_place has moved the temporary file to its final name, nothing is left here to
  // remove.
  fs::remove(temporary_, ignored);
}

std::ostream& PendingOutput::stream() { return stream_; }

void PendingOutput::close() {
  // flush calls sync, which writes out the buffer. The failure is read from the buffer's own
  // errno, not from the stream's state.
  stream_.flush();
  if (buffer_->error() != 0)
    throw RunError("cannot write " + temporary_.string() + ": " + cause(buffer_->error()));
  if (const int error = buffer_->close_descriptor(); error != 0)
    throw RunError("cannot close " + temporary_.string() + ": " + cause(error));
}

std::vector<std::string> put_in_place(std::span<PendingOutput* const> outputs,
                                      FileOperations& files) {
  // Holds a reference to its output, so every PendingOutput in outputs must outlive this call.
  struct Move {
    const PendingOutput& output;
    fs::path aside;
    bool earlier_aside = false;
    bool new_in_place = false;
  };
  std::vector<Move> moves;
  moves.reserve(outputs.size());
  for (const PendingOutput* output : outputs)
    moves.push_back({*output, aside_path(output->final_path())});

  const auto fail = [&](std::string message) {
    // Take the new outputs back (their temporary files are then removed) and restore the
    // earlier ones; say where an earlier one stays when that too fails.
    for (Move& move : moves) {
      // A new output is moved back to its temporary name, where ~PendingOutput removes it. Where
      // even that rename fails, the new file is removed outright.
      if (move.new_in_place &&
          files.rename(move.output.final_path(), move.output.temporary()))
        files.remove(move.output.final_path());
      // Moves that were never reached have both flags false and are left alone.
      if (move.earlier_aside) {
        if (const auto error = files.rename(move.aside, move.output.final_path()))
          message += "; the earlier " + move.output.final_path().string() + " is kept as " +
                     move.aside.string() + " (" + error.message() + ")";
      }
    }
    throw RunError(message);
  };

  for (Move& move : moves) {
    const auto error = files.rename(move.output.final_path(), move.aside);
    // ENOENT means there is no earlier version, so earlier_aside stays false and nothing needs
    // restoring for this output.
    if (error == std::errc::no_such_file_or_directory) continue;  // no earlier version
    if (error)
      fail("cannot move " + move.output.final_path().string() + " aside to " +
           move.aside.string() + ": " + error.message());
    move.earlier_aside = true;
  }
  // Starts only after every earlier version is aside.
  for (Move& move : moves) {
    if (const auto error = files.rename(move.output.temporary(), move.output.final_path()))
      fail("cannot rename " + move.output.temporary().string() + " to " +
           move.output.final_path().string() + ": " + error.message());
    move.new_in_place = true;
  }
  // The new outputs are all in place by now; a failure to remove an aside copy does not undo them,
  // it is only reported.
  std::vector<std::string> leftovers;
  for (const Move& move : moves) {
    if (!move.earlier_aside) continue;
    if (const auto error = files.remove(move.aside))
      leftovers.push_back("cannot remove the earlier version " + move.aside.string() + ": " +
                          error.message());
  }
  return leftovers;
}

}  // namespace dovrel
