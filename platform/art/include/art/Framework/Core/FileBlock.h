#pragma once

#include <string>

namespace art {

/// What a source tells the framework about an input file it opened.
class FileBlock {
public:
  FileBlock() = default;
  explicit FileBlock(std::string fileName) : fileName_{std::move(fileName)} {}
  virtual ~FileBlock() = default;

  std::string const& fileName() const noexcept { return fileName_; }

private:
  std::string fileName_;
};

} // namespace art
