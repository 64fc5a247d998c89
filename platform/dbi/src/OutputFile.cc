/*
 * Writes a string to a file, either replacing or appending to its content, and reports every
 * failure as std::runtime_error. When cet::replacement_file says in_place, ReplaceFileContent
 * writes the target directly. Otherwise it puts the old content (when appending) and the new
 * content into the replacement's temporary file and then commits it.
 */
#include "dbi/detail/OutputFile.h"
#include "cetlib/replacement_file.h"
#include "cetlib_except/exception.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vesk::dbi::detail {

namespace {

[[noreturn]] void FailWithErrno(const std::string& what, int error) {
  throw std::runtime_error(what + std::strerror(error));
}

// write() may store fewer bytes than asked, so the view is advanced by what was written and the
// rest is retried; an EINTR interruption is retried too.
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

// Writes `parts` to `file` (opened with `flags`) and closes it; throws on any failure.
void WriteFile(const std::string& file, int flags, std::initializer_list<std::string_view> parts) {
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | flags);
  if (descriptor < 0) {
    FailWithErrno("cannot open " + file + ": ", errno);
  }
  // On a failed write the descriptor is closed before the exception travels on, so it is not
  // leaked.
  try {
    for (std::string_view part : parts) {
      WriteAll(descriptor, part);
    }
  } catch (...) {
    ::close(descriptor);
    throw;
  }
  if (::close(descriptor) != 0) {
    FailWithErrno("", errno);
  }
}

} // namespace

void ReplaceFileContent(const std::string& file, std::string_view content, bool append) {
  try {
    cet::replacement_file replacement(file);
    if (replacement.in_place()) {
      WriteFile(file, append ? O_APPEND : O_TRUNC, {content});
      return;
    }
    struct stat current {};
    const bool exists = ::stat(file.c_str(), &current) == 0;
    const std::string existing = exists && append ? ReadWholeFile(file) : std::string();
    WriteFile(replacement.temporary_name(), O_TRUNC, {existing, content});
    replacement.commit();
  } catch (const cet::exception& error) {
    // Converting cetlib's exception lets callers such as Table::WriteToCSV catch
    // std::runtime_error alone.
    throw std::runtime_error(error.message());
  }
}

} // namespace vesk::dbi::detail
