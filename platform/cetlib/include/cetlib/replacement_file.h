#pragma once

#include <string>

namespace cet {

/// True when `a` and `b` name one file: the same device and inode when both exist (however they
/// are spelled, through symbolic or hard links), the same absolute path with symbolic links of
/// its existing folders resolved and "." and ".." removed when neither exists. A name that exists
/// and one that does not are different files.
bool same_file(std::string const& a, std::string const& b);

/// A file that replaces `final_name` only when it is complete.
///
/// The content is written to a temporary file beside the final name,
/// "<final name>.vesk-partial-<process id>" (through a symbolic link, beside the file it points
/// to); commit() syncs it to disk, renames it over the final name and syncs the folder, so that
/// the final name holds either the previous file or the whole new one, never a part. The
/// temporary file is removed on every failure seen here (a failed commit, discard(), destruction
/// before commit); only a process killed before it commits leaves it behind. A replaced file keeps
/// its permissions; a new one gets those of a new file (read and write as the umask allows). An
/// existing device or pipe (/dev/null, say) is written in place: temporary_name() is the final
/// name and commit() has nothing to move.
///
/// Errors throw cet::exception of category "FileReplacement" whose message names the final name.
class replacement_file {
public:
  /// Creates the empty temporary file. Throws when `final_name` is empty or names a folder, its
  /// folder does not exist, an existing file of that name is not writable, or the temporary
  /// file cannot be made.
  explicit replacement_file(std::string final_name);
  /// Removes the temporary file unless it was committed.
  ~replacement_file();
  replacement_file(replacement_file const&) = delete;
  replacement_file& operator=(replacement_file const&) = delete;

  /// The name as given.
  std::string const& final_name() const noexcept { return final_name_; }
  /// Where the content is written until commit().
  std::string const& temporary_name() const noexcept { return temporary_name_; }
  /// Whether the final name is a device or pipe written in place.
  bool in_place() const noexcept { return in_place_; }

  /// Moves the finished temporary file over the final name (see the class comment). On failure
  /// the temporary file is removed, the final name keeps what it held, and the exception says
  /// what failed.
  void commit();
  /// Removes the temporary file: the final name keeps what it held.
  void discard() noexcept;

private:
  /// Removes the temporary file and throws what failed.
  [[noreturn]] void fail(std::string const& what);

  std::string final_name_;
  std::string replaced_; // the final name, or the file a symbolic link of that name points to
  std::string temporary_name_;
  bool in_place_{false};
  bool pending_{false}; // the temporary file exists and was not committed
};

} // namespace cet
