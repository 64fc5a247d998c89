#include "cetlib/replacement_file.h"
#include "cetlib_except/exception.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace cet {

namespace {

namespace fs = std::filesystem;

/// The folder of `path` ("." for a bare file name).
fs::path folder_of(fs::path const& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path{"."};
}

/// The absolute, normalised form of a path that need not exist.
fs::path resolved(std::string const& name) {
  std::error_code error;
  fs::path path = fs::weakly_canonical(fs::absolute(name, error), error);
  return error ? fs::absolute(name, error).lexically_normal() : path;
}

std::string in_quotes(std::string const& text) {
  return "\"" + text + "\"";
}

} // namespace

bool same_file(std::string const& a, std::string const& b) {
  std::error_code error_a;
  std::error_code error_b;
  bool const a_exists = fs::exists(a, error_a);
  bool const b_exists = fs::exists(b, error_b);
  if (a_exists && b_exists) {
    std::error_code error;
    return fs::equivalent(a, b, error);
  }
  if (a_exists || b_exists || a.empty() || b.empty())
    return false;
  return resolved(a) == resolved(b);
}

replacement_file::replacement_file(std::string final_name)
    : final_name_{std::move(final_name)}, replaced_{final_name_} {
  auto const refuse = [this](std::string const& why) {
    throw exception("FileReplacement") << "cannot write " << in_quotes(final_name_) << ": " << why;
  };
  if (final_name_.empty())
    refuse("the file name is empty");
  struct stat existing {};
  bool const exists = ::stat(final_name_.c_str(), &existing) == 0;
  if (exists) {
    if (S_ISDIR(existing.st_mode))
      refuse("it is a folder");
    if (!S_ISREG(existing.st_mode)) {
      in_place_ = true;
      temporary_name_ = final_name_;
      return;
    }
    // A read-only file is protected against replacement as it is against overwriting.
    if (::access(final_name_.c_str(), W_OK) != 0)
      refuse(std::string{"the existing file is not writable: "} + std::strerror(errno));
    struct stat link {};
    if (::lstat(final_name_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      std::error_code error;
      replaced_ = fs::canonical(final_name_, error).string();
      if (error)
        refuse("cannot resolve its path: " + error.message());
    }
  }
  fs::path const path{replaced_};
  if (!path.has_filename())
    refuse("it names a folder");
  fs::path const folder = folder_of(path);
  struct stat folder_status {};
  if (::stat(folder.c_str(), &folder_status) != 0)
    refuse("the folder " + in_quotes(folder.string()) + " " +
           (errno == ENOENT ? std::string{"does not exist"} : std::strerror(errno)));
  if (!S_ISDIR(folder_status.st_mode))
    refuse(in_quotes(folder.string()) + " is not a folder");
  // The process id keeps processes writing the same name apart; a number is added when a file of
  // that name is left from an earlier process of the same id.
  std::string const stem = replaced_ + ".vesk-partial-" + std::to_string(::getpid());
  for (int attempt = 0;; ++attempt) {
    temporary_name_ = attempt == 0 ? stem : stem + "." + std::to_string(attempt);
    int const descriptor =
        ::open(temporary_name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      pending_ = true;
      bool const kept = !exists || ::fchmod(descriptor, existing.st_mode & 07777) == 0;
      int const reason = errno;
      ::close(descriptor);
      if (!kept)
        fail("cannot give the temporary file " + in_quotes(temporary_name_) +
             " the permissions of the existing file: " + std::strerror(reason));
      return;
    }
    if (errno != EEXIST || attempt == 99)
      refuse("cannot create the temporary file " + in_quotes(temporary_name_) + ": " +
             std::strerror(errno));
  }
}

replacement_file::~replacement_file() {
  discard();
}

void replacement_file::commit() {
  if (in_place_)
    return;
  if (!pending_)
    fail("its temporary file " + in_quotes(temporary_name_) + " is gone");
  // The data reach the disk before the name does: a system crash after the rename cannot leave
  // an empty file under the final name.
  int const descriptor = ::open(temporary_name_.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0 || ::fsync(descriptor) != 0) {
    std::string const reason = std::strerror(errno);
    if (descriptor >= 0)
      ::close(descriptor);
    fail("cannot sync " + in_quotes(temporary_name_) + " to disk: " + reason);
  }
  ::close(descriptor);
  if (::rename(temporary_name_.c_str(), replaced_.c_str()) != 0)
    fail("cannot move " + in_quotes(temporary_name_) + " over it: " + std::strerror(errno));
  pending_ = false;
  // Makes the new name durable; the file is in place either way, so a folder that cannot be
  // synced is no failure.
  int const folder = ::open(folder_of(replaced_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

void replacement_file::discard() noexcept {
  if (pending_)
    ::unlink(temporary_name_.c_str());
  pending_ = false;
}

void replacement_file::fail(std::string const& what) {
  discard();
  throw exception("FileReplacement")
      << "could not finish " << in_quotes(final_name_) << ": " << what << "; "
      << in_quotes(final_name_) << " was left as it was";
}

} // namespace cet
