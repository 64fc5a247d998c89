/*
 * Writes 32-bit words under a temporary name given by a replacement file, so the real name appears
 * only when close commits after every write succeeded. Otherwise the previous file of that name is
 * left as it was. Small records are held back in memory until flush, while a large record with
 * nothing pending goes out at once. Every write loops until all its bytes are out. close flushes,
 * closes the descriptor and commits, turning the first failure into one exception. closeAll closes
 * every file in a list even when some of them fail.
 */
#include "DuraDazoVID/OutputFile.h"

#include "cetlib/replacement_file.h"
#include "cetlib_except/exception.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <utility>

namespace mcdatadaq {

OutputFile OutputFile::open(const std::string& path) {
  OutputFile file;
  file.fName = path;
  try {
    // A failure of the replacement file is rethrown with the requested path, not the temporary
    // one.
    file.fReplacement = std::make_unique<cet::replacement_file>(path);
  } catch (const cet::exception& e) {
    throw cet::exception("DAQSimulator")
        << "cannot open output file " << path << ": " << e.message() << "\n";
  }
  const std::string& written = file.fReplacement->temporary_name();
  // O_CLOEXEC keeps the descriptor from passing to programs started by exec.
  file.fDescriptor = ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (file.fDescriptor < 0)
    throw cet::exception("DAQSimulator")
        << "cannot open output file " << path << ": " << std::strerror(errno) << "\n";
  return file;
}

// The moved-from file is left with descriptor -1 and no replacement, so its destructor has nothing
// to close.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : fName(std::move(other.fName)), fReplacement(std::move(other.fReplacement)),
      fWriteFailed(std::exchange(other.fWriteFailed, false)),
      fDescriptor(std::exchange(other.fDescriptor, -1)), fHeldBack(std::move(other.fHeldBack)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    // The file being overwritten is closed first. Because move assignment is noexcept, any failure
    // from that close is printed, not thrown.
    closeReportingFailure();
    fName = std::move(other.fName);
    fReplacement = std::move(other.fReplacement);
    fWriteFailed = std::exchange(other.fWriteFailed, false);
    fDescriptor = std::exchange(other.fDescriptor, -1);
    fHeldBack = std::move(other.fHeldBack);
  }
  return *this;
}

const std::string& OutputFile::writtenName() const {
  static const std::string none;
  return fReplacement ? fReplacement->temporary_name() : none;
}

OutputFile::~OutputFile() {
  closeReportingFailure();
}

void OutputFile::closeReportingFailure() noexcept {
  try {
    close();
  } catch (const std::exception& e) {
    std::cerr << e.what();
  }
}

void OutputFile::write(const void* data, std::size_t words) {
  // Writes to an unopened file, and empty writes, do nothing and report nothing.
  if (!isOpen() || words == 0)
    return;
  const auto* first = static_cast<const std::uint32_t*>(data);
  // A large record with nothing held back goes out at once, without a copy: it is one write,
  // as its flush would be.
  if (fHeldBack.empty() && words >= kWriteAtOnceWords) {
    writeAll(first, words);
    return;
  }
  fHeldBack.insert(fHeldBack.end(), first, first + words);
}

void OutputFile::flush() {
  if (!isOpen() || fHeldBack.empty())
    return;
  try {
    writeAll(fHeldBack.data(), fHeldBack.size());
  } catch (...) {
    // The held-back words are dropped even on failure, so a later flush or close does not retry
    // them. fWriteFailed, set in writeAll, still stops the commit.
    fHeldBack.clear();
    throw;
  }
  fHeldBack.clear();
}

void OutputFile::writeAndFlush(const void* data, std::size_t words) {
  if (!isOpen())
    return;
  // If words are held back, the new ones go behind them to keep the order. Otherwise they are
  // written directly, whatever their size.
  if (!fHeldBack.empty()) {
    write(data, words);
    flush();
  } else if (words != 0) {
    writeAll(static_cast<const std::uint32_t*>(data), words);
  }
}

void OutputFile::writeAll(const std::uint32_t* data, std::size_t words) {
  const auto* bytes = reinterpret_cast<const char*>(data);
  const std::size_t total = words * sizeof(std::uint32_t);
  std::size_t written = 0;
  while (written < total) {
    const ssize_t result = ::write(fDescriptor, bytes + written, total - written);
    // An interrupted write is retried. A zero return is treated as a failure with EIO, since
    // looping on it would never end.
    if (result < 0 && errno == EINTR)
      continue;
    // The message counts whole words written: after 400 bytes of a 100-word record, that is 100.
    if (result <= 0) {
      fWriteFailed = true;
      throw cet::exception("DAQSimulator")
          << "writing " << words << " words to " << fName << " failed after "
          << written / sizeof(std::uint32_t)
          << " words: " << std::strerror(result < 0 ? errno : EIO) << "\n";
    }
    written += static_cast<std::size_t>(result);
  }
}

void OutputFile::close() {
  if (!isOpen())
    return;
  std::string failure;
  try {
    flush();
  } catch (const cet::exception& e) {
    failure = e.message();
  }
  // The descriptor is taken out before anything can throw, so the file counts as closed even when
  // close reports a failure.
  if (::close(std::exchange(fDescriptor, -1)) != 0 && failure.empty())
    failure = "closing output file " + fName + " failed: " + std::strerror(errno) + "\n";
  fHeldBack = {};
  // The replacement is moved into a local so it is released when close returns, committed or not.
  const std::unique_ptr<cet::replacement_file> replacement = std::move(fReplacement);
  const bool writeFailed = std::exchange(fWriteFailed, false);
  // A write failure that was already thrown earlier still blocks the commit, even when the final
  // flush and close succeed.
  if (failure.empty() && writeFailed) {
    failure = "output file " + fName + " is incomplete: a write to it failed";
    failure +=
        replacement->in_place() ? "\n" : "; the previous file of that name was left as it was\n";
  }
  if (failure.empty()) {
    try {
      replacement->commit();
    } catch (const cet::exception& e) {
      failure = "output file " + fName + ": " + e.message() + "\n";
    }
  }
  if (!failure.empty())
    throw cet::exception("DAQSimulator") << failure;
}

// Each file is closed even after an earlier one fails. All the messages are joined into one
// exception thrown after the last file.
void OutputFile::closeAll(std::initializer_list<OutputFile*> files) {
  std::string failures;
  for (OutputFile* file : files) {
    try {
      file->close();
    } catch (const cet::exception& e) {
      failures += e.message();
    }
  }
  if (!failures.empty())
    throw cet::exception("DAQSimulator") << failures;
}

} // namespace mcdatadaq
