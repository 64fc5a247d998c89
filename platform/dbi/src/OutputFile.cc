#include "dbi/detail/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace vesk::dbi::detail {

namespace {

[[noreturn]] void FailWithErrno(const std::string& what, int error) {
  throw std::runtime_error(what + std::strerror(error));
}

// Closes a descriptor and, unless released, removes the temporary file it was opened for.
class TemporaryFile {
public:
  TemporaryFile(std::string path, int descriptor)
      : fPath(std::move(path)), fDescriptor(descriptor) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fDescriptor >= 0) {
      ::close(fDescriptor);
    }
    if (!fPath.empty()) {
      ::unlink(fPath.c_str());
    }
  }

  int Descriptor() const { return fDescriptor; }
  const std::string& Path() const { return fPath; }

  void Close() {
    const int descriptor = fDescriptor;
    fDescriptor = -1;
    if (::close(descriptor) != 0) {
      FailWithErrno("", errno);
    }
  }
  /// The file has been renamed into place: nothing is left to remove.
  void Release() { fPath.clear(); }

private:
  std::string fPath;
  int fDescriptor;
};

void WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      FailWithErrno("", errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string ReadWholeFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  if (!in || in.bad()) {
    throw std::runtime_error("cannot read the current content to append to");
  }
  return content.str();
}

void WriteInPlace(const std::string& file, std::string_view content, bool append) {
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | (append ? O_APPEND : O_TRUNC));
  if (descriptor < 0) {
    FailWithErrno("cannot open it: ", errno);
  }
  try {
    WriteAll(descriptor, content);
  } catch (...) {
    ::close(descriptor);
    throw;
  }
  if (::close(descriptor) != 0) {
    FailWithErrno("", errno);
  }
}

// Creates a new file next to `destination`, readable and writable as the umask allows.
TemporaryFile CreateTemporaryFile(const std::filesystem::path& destination) {
  const std::filesystem::path folder =
      destination.has_parent_path() ? destination.parent_path() : std::filesystem::path(".");
  const std::string stem =
      "." + destination.filename().string() + ".tmp" + std::to_string(::getpid()) + "-";
  for (int attempt = 0;; ++attempt) {
    const std::string path = (folder / (stem + std::to_string(attempt))).string();
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      return TemporaryFile(path, descriptor);
    }
    if (errno != EEXIST || attempt >= 100) {
      FailWithErrno("cannot create a temporary file in " + folder.string() + ": ", errno);
    }
  }
}

} // namespace

void ReplaceFileContent(const std::string& file, std::string_view content, bool append) {
  struct stat current {};
  const bool exists = ::stat(file.c_str(), &current) == 0;
  if (exists && S_ISDIR(current.st_mode)) {
    throw std::runtime_error("it is a directory");
  }
  if (exists && !S_ISREG(current.st_mode)) {
    WriteInPlace(file, content, append);
    return;
  }
  if (exists && ::access(file.c_str(), W_OK) != 0) {
    FailWithErrno("", errno);
  }
  // Through a symbolic link the file it points to is replaced, not the link.
  std::filesystem::path destination = file;
  if (exists) {
    std::error_code error;
    destination = std::filesystem::canonical(file, error);
    if (error) {
      throw std::runtime_error("cannot resolve its path: " + error.message());
    }
  }
  const std::string existing = exists && append ? ReadWholeFile(file) : std::string();

  TemporaryFile temporary = CreateTemporaryFile(destination);
  if (exists && ::fchmod(temporary.Descriptor(), current.st_mode & 07777) != 0) {
    FailWithErrno("cannot set the permissions of " + temporary.Path() + ": ", errno);
  }
  WriteAll(temporary.Descriptor(), existing);
  WriteAll(temporary.Descriptor(), content);
  if (::fsync(temporary.Descriptor()) != 0) {
    FailWithErrno("", errno);
  }
  temporary.Close();
  if (::rename(temporary.Path().c_str(), destination.c_str()) != 0) {
    FailWithErrno("cannot rename " + temporary.Path() + " to " + destination.string() + ": ",
                  errno);
  }
  temporary.Release();
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace vesk::dbi::detail
