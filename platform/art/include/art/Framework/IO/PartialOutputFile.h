#pragma once

#include <functional>
#include <string>

namespace art {

/// The temporary file under which an output file is written, and its move over the final name.
/// The file is written as "<final name>.vesk-partial-<process id>" in the folder of the final
/// name (of the file a symbolic link there points to) and replaces the final name only once it
/// was closed properly, so that a job that is killed, or that cannot finish the file, leaves the
/// previous file of that name untouched. A temporary file not moved into place is removed when
/// this is destroyed; one of a killed job stays behind. An existing device or pipe of the final
/// name (/dev/null, say) is written in place.
class PartialOutputFile {
public:
  /// Creates the empty temporary file for `finalName` (with the permissions of a new file: read
  /// and write as the umask allows). `writer` names what writes it in messages, e.g.
  /// "TFileService (services.TFileService.fileName)". Throws art::Exception FileOpenError naming
  /// the final name when it cannot be written: it is empty or a folder, its folder does not exist
  /// or is not writable, or a file of that name exists and is not writable.
  PartialOutputFile(std::string finalName, std::string writer);
  /// Removes the temporary file unless it was moved into place.
  ~PartialOutputFile();
  PartialOutputFile(PartialOutputFile const&) = delete;
  PartialOutputFile& operator=(PartialOutputFile const&) = delete;

  /// The name as given.
  std::string const& finalName() const noexcept { return finalName_; }
  /// Where the file is written until it is closed.
  std::string const& temporaryName() const noexcept { return temporaryName_; }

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
  /// Removes the temporary file and throws the error.
  [[noreturn]] void fail(std::string const& what);

  std::string finalName_;
  std::string writer_;
  std::string replaced_; // the final name, or the file a symbolic link of that name points to
  std::string temporaryName_;
  bool inPlace_{false}; // a device or pipe, written directly
  bool pending_{false}; // the temporary file exists and was not moved into place
};

} // namespace art
