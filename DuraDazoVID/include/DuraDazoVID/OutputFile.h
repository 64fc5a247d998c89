#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace mcdatadaq {

/// One binary output file of the simulated DAQ chain, or none (a file that is not wanted). It
/// is closed when the object goes; a failure to write or to close is reported, never dropped.
class OutputFile {
public:
  /// No file: writes are skipped.
  OutputFile() = default;
  /// Opens `path` for binary writing, creating or truncating it; throws cet::exception
  /// (category "DAQSimulator") naming the file and the system's reason when it cannot be opened.
  static OutputFile open(const std::string& path);

  OutputFile(OutputFile&&) noexcept = default;
  OutputFile& operator=(OutputFile&&) noexcept = default;
  /// Closes the file; a failed close (e.g. buffered words that cannot be flushed) is written to
  /// standard error, since a destructor cannot throw. Call close() to have it thrown instead.
  ~OutputFile();

  /// Whether a file is open.
  bool isOpen() const { return fFile != nullptr; }
  /// The file's path ("" for none).
  const std::string& name() const { return fName; }
  /// Writes `words` 32-bit words from `data` in one write; does nothing without a file; throws
  /// cet::exception ("DAQSimulator") naming the file when fewer words were written.
  void write(const void* data, std::size_t words);
  /// Hands the buffered words to the system; throws cet::exception ("DAQSimulator") naming the
  /// file when that fails (e.g. a full disk). Does nothing without a file.
  void flush();
  /// Flushes and closes the file; throws cet::exception ("DAQSimulator") when that fails. The
  /// object holds no file afterwards.
  void close();

private:
  struct Closer {
    void operator()(std::FILE* file) const;
  };

  std::string fName;
  std::unique_ptr<std::FILE, Closer> fFile;
};

} // namespace mcdatadaq
