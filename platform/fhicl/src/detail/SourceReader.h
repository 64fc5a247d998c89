#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace fhicl::detail {

/// One line of FHiCL text after #include expansion, with where it came from.
struct SourceLine {
  std::string text;                        ///< without the line end
  std::shared_ptr<std::string const> file; ///< file name (or origin) shown in messages
  int number = 0;                          ///< 1-based line number in that file
};

/// Reads FHiCL text into lines, replacing each `#include "name"` line by the lines of the named
/// file (recursively, refusing cycles and chains deeper than max_include_depth).
class SourceReader {
public:
  /// Lines of the document file at `path` (looked up as parse_document_file describes). With
  /// `files`, the path of every file read is added to it, each once, in the order read.
  static std::vector<SourceLine> read_file(std::string const& path,
                                           std::vector<std::string>* files = nullptr);
  /// Lines of in-memory text; `origin` names it in messages.
  static std::vector<SourceLine> read_string(std::string const& text, std::string const& origin);

  /// Where a FHiCL file name leads: absolute, "./" and "../" names as given, others through
  /// FHICL_FILE_PATH (or the working directory when it is unset). Throws "Cant open file" with
  /// `context` appended when nothing is found.
  static std::string resolve(std::string const& name, std::string const& context);

  /// Largest expanded document accepted, in bytes (guards against include fan-out).
  static constexpr std::size_t max_total_bytes = std::size_t{1} << 28;
};

} // namespace fhicl::detail
