/*
 * Writes an output under a replacement file and puts it in place only after the caller's close
 * step succeeds. If closing fails, the partial file is discarded and the error is rethrown with
 * the writer's name and the final file name.
 */
#include "art/Framework/IO/PartialOutputFile.h"
#include "canvas/Utilities/Exception.h"

namespace art {

PartialOutputFile::PartialOutputFile(std::string const& finalName, std::string writer)
    : writer_{std::move(writer)}, file_{[&] {
        try {
          return std::make_unique<cet::replacement_file>(finalName);
        } catch (cet::exception const& error) {
          throw Exception(errors::FileOpenError) << writer_ << " " << error.message() << "\n";
        }
      }()} {}

PartialOutputFile::~PartialOutputFile() = default;

void PartialOutputFile::closeAndReplace(std::function<void()> const& close) {
  try {
    close();
  } catch (cet::exception const& error) {
    // Discarding before rethrowing keeps a partly written file from ever being committed.
    discard();
    throw Exception(errors::FatalRootError, failure("closing it failed"), error);
  } catch (std::exception const& error) {
    discard();
    throw Exception(errors::FatalRootError,
                    failure(std::string{"closing it failed: "} + error.what()));
  }
  try {
    // Commit runs only once close has returned normally. A commit failure is reported without
    // discarding.
    file_->commit();
  } catch (cet::exception const& error) {
    throw Exception(errors::FatalRootError) << writer_ << " " << error.message() << "\n";
  }
}

void PartialOutputFile::discard() noexcept {
  file_->discard();
}

std::string PartialOutputFile::failure(std::string const& what) const {
  std::string const name = "\"" + finalName() + "\"";
  std::string text = writer_ + " could not finish " + name + ": " + what;
  // When the file is not written in place, the message adds that the file at the final name was
  // not touched.
  if (!file_->in_place())
    text += "; " + name + " was left as it was";
  return text + "\n";
}

} // namespace art
