#pragma once

#include "cetlib/replacement_file.h"

#include <functional>
#include <memory>
#include <string>

namespace art {

/// The framework's output file written under a temporary name and moved over the final name once
/// closed properly (cet::replacement_file, with the framework's error categories): a job that is
/// killed, or that cannot finish the file, leaves the previous file of that name untouched.
class PartialOutputFile {
public:
  /// Creates the empty temporary file for `finalName` (see cet::replacement_file). `writer` names
  /// what writes it in messages, e.g. "TFileService (services.TFileService.fileName)". Throws
  /// art::Exception FileOpenError naming the final name when it cannot be written: it is empty or a
  /// folder, its folder does not exist or is not writable, or a file of that name exists and is not
  /// writable.
  PartialOutputFile(std::string const& finalName, std::string writer);
  /// Removes the temporary file unless it was moved into place.
  ~PartialOutputFile();
  PartialOutputFile(PartialOutputFile const&) = delete;
  PartialOutputFile& operator=(PartialOutputFile const&) = delete;

  /// The name as given.
  std::string const& finalName() const noexcept { return file_->final_name(); }
  /// Where the file is written until it is closed.
  std::string const& temporaryName() const noexcept { return file_->temporary_name(); }

  /// Runs `close` (which finishes and closes the file written under temporaryName()), syncs the
  /// file to disk and moves it over the final name. When any step fails the temporary file is
  /// removed, the final name keeps what it held, and art::Exception FatalRootError says what
  /// failed, naming the final name.
  void closeAndReplace(std::function<void()> const& close);
  /// Removes the temporary file: the final name keeps what it held.
  void discard() noexcept;

private:
  /// The text of an error: what failed, and that the final name keeps what it held.
  std::string failure(std::string const& what) const;

  std::string writer_;
  std::unique_ptr<cet::replacement_file> file_;
};

} // namespace art
