#pragma once

#include "cetlib/replacement_file.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace mcdatadaq {

/// One binary output file of the simulated DAQ chain, or none (a file that is not wanted). Words
/// written to it are held back until flush(), which hands them to the system in one write: the
/// simulators flush each file once per event. A failure to write or to close is reported, never
/// dropped. The file is written under a temporary name (cet::replacement_file) that replaces
/// the file of the same name when it is closed, unless a write to it failed: then the previous
/// file of that name stays as it was.
class OutputFile {
public:
  /// Records of this many words (16 KiB) or more are not copied to be held back.
  static constexpr std::size_t kWriteAtOnceWords = 4096;

  /// No file: writes are skipped.
  OutputFile() = default;
  /// Opens `path` for binary writing (its temporary file, see the class comment); throws
  /// cet::exception (category "DAQSimulator") naming the file and the reason when it cannot be
  /// opened.
  static OutputFile open(const std::string& path);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  /// Flushes and closes the file; a failure is written to standard error, since a destructor
  /// cannot throw. Call close() to have it thrown instead.
  ~OutputFile();

  /// Whether a file is open.
  bool isOpen() const { return fDescriptor >= 0; }
  /// The file's path ("" for none).
  const std::string& name() const { return fName; }
  /// Where the words go until close() (the temporary file; "" for none).
  const std::string& writtenName() const;
  /// Holds back `words` 32-bit words from `data` for the next flush; does nothing without a
  /// file. A record of kWriteAtOnceWords or more with nothing held back is handed to the system
  /// at once instead (and a failure thrown as flush() does).
  void write(const void* data, std::size_t words);
  /// Hands the words held back to the system; throws cet::exception ("DAQSimulator") naming the
  /// file when that fails (e.g. a full disk). Does nothing without a file.
  void flush();
  /// write() then flush(), in the one write flush() makes; with nothing held back the words go
  /// from `data` to the system without a copy.
  void writeAndFlush(const void* data, std::size_t words);
  /// Flushes and closes the file, which then replaces the file of its name; throws
  /// cet::exception ("DAQSimulator") when that fails or a write failed before (the previous file
  /// of the name is then left as it was). The object holds no file afterwards, whatever happened.
  void close();

  /// Closes every file of `files`, all of them even when some fail; then throws one
  /// cet::exception ("DAQSimulator") that names each failure.
  static void closeAll(std::initializer_list<OutputFile*> files);

private:
  /// close(), a failure written to standard error.
  void closeReportingFailure() noexcept;
  /// Hands `words` words from `data` to the system; throws cet::exception ("DAQSimulator") naming
  /// the file when that fails.
  void writeAll(const std::uint32_t* data, std::size_t words);

  std::string fName;
  std::unique_ptr<cet::replacement_file> fReplacement;
  bool fWriteFailed = false;
  int fDescriptor = -1;
  std::vector<std::uint32_t> fHeldBack;
};

} // namespace mcdatadaq
