#include "art/Framework/IO/PartialOutputFile.h"
#include "canvas/Utilities/Exception.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace art {

namespace {

/// The folder of `path` ("." for a bare file name).
std::filesystem::path folderOf(std::filesystem::path const& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path{"."};
}

} // namespace

PartialOutputFile::PartialOutputFile(std::string finalName, std::string writer)
    : finalName_{std::move(finalName)}, writer_{std::move(writer)}, replaced_{finalName_} {
  auto const refuse = [this](std::string const& why) {
    throw Exception(errors::FileOpenError)
        << writer_ << " cannot write \"" << finalName_ << "\": " << why << "\n";
  };
  if (finalName_.empty())
    refuse("the file name is empty");
  struct stat existing {};
  if (::stat(finalName_.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode))
      refuse("it is a folder");
    if (!S_ISREG(existing.st_mode)) {
      inPlace_ = true;
      temporaryName_ = finalName_;
      return;
    }
    // A read-only file is protected against replacement as it was against overwriting.
    if (::access(finalName_.c_str(), W_OK) != 0)
      refuse(std::string{"the existing file is not writable: "} + std::strerror(errno));
    // Through a symbolic link the file it points to is replaced, as it was overwritten.
    struct stat link {};
    if (::lstat(finalName_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      std::error_code error;
      replaced_ = std::filesystem::canonical(finalName_, error).string();
      if (error)
        refuse("cannot resolve its path: " + error.message());
    }
  }
  std::filesystem::path const path{replaced_};
  if (!path.has_filename())
    refuse("it names a folder");
  std::filesystem::path const folder = folderOf(path);
  struct stat folderStatus {};
  if (::stat(folder.c_str(), &folderStatus) != 0)
    refuse("the folder \"" + folder.string() + "\" " +
           (errno == ENOENT ? std::string{"does not exist"} : std::strerror(errno)));
  if (!S_ISDIR(folderStatus.st_mode))
    refuse("\"" + folder.string() + "\" is not a folder");
  // The process id keeps jobs writing the same name apart; a number is added when a file of that
  // name is left from an earlier process of the same id.
  std::string const stem = replaced_ + ".vesk-partial-" + std::to_string(::getpid());
  for (int attempt = 0;; ++attempt) {
    temporaryName_ = attempt == 0 ? stem : stem + "." + std::to_string(attempt);
    int const descriptor =
        ::open(temporaryName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      ::close(descriptor);
      pending_ = true;
      return;
    }
    if (errno != EEXIST || attempt == 99)
      refuse("cannot create the temporary file \"" + temporaryName_ +
             "\": " + std::strerror(errno));
  }
}

PartialOutputFile::~PartialOutputFile() {
  discard();
}

void PartialOutputFile::closeAndReplace(std::function<void()> const& close) {
  try {
    close();
  } catch (cet::exception const& error) {
    discard();
    throw Exception(errors::FatalRootError, failure("closing it failed"), error);
  } catch (std::exception const& error) {
    fail(std::string{"closing it failed: "} + error.what());
  }
  if (inPlace_)
    return;
  if (!pending_)
    fail("its temporary file \"" + temporaryName_ + "\" is gone");
  // The data reach the disk before the name does: a system crash after the move cannot leave
  // an empty file under the final name.
  int const descriptor = ::open(temporaryName_.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0 || ::fsync(descriptor) != 0) {
    std::string const reason = std::strerror(errno);
    if (descriptor >= 0)
      ::close(descriptor);
    fail("cannot sync \"" + temporaryName_ + "\" to disk: " + reason);
  }
  ::close(descriptor);
  if (::rename(temporaryName_.c_str(), replaced_.c_str()) != 0)
    fail("cannot move \"" + temporaryName_ + "\" over it: " + std::strerror(errno));
  pending_ = false;
  // Makes the new name durable; the file is in place either way, so a folder that cannot be
  // synced is no failure of the job.
  int const folder = ::open(folderOf(replaced_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

void PartialOutputFile::discard() noexcept {
  if (pending_)
    ::unlink(temporaryName_.c_str());
  pending_ = false;
}

std::string PartialOutputFile::failure(std::string const& what) const {
  std::string text = writer_ + " could not finish \"" + finalName_ + "\": " + what;
  if (!inPlace_)
    text += "; \"" + finalName_ + "\" was left as it was";
  return text + "\n";
}

void PartialOutputFile::fail(std::string const& what) {
  discard();
  throw Exception(errors::FatalRootError, failure(what));
}

} // namespace art
