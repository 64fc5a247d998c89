#pragma once

#include "fhiclcpp/ParameterSet.h"

#include <string>
#include <vector>

namespace fhicl {

/// Parses a FHiCL document file into a parameter set (the prolog is left out).
///
/// An absolute path, or one starting with "./" or "../", is opened as given. Any other path is
/// looked up in the colon-separated directories of the FHICL_FILE_PATH environment variable, in
/// order; when FHICL_FILE_PATH is unset the path is opened relative to the working directory.
/// `#include "file"` lines are resolved the same way. Throws fhicl::exception: "Cant open file"
/// when a file is missing, "Parse error" (naming file, line and column) for bad text, an include
/// cycle, or nesting deeper than max_nesting_depth.
ParameterSet parse_document_file(std::string const& path);

/// The files parse_document_file(path) reads, as it finds them: the document, then every file it
/// includes, in the order they are read, each once. Throws as parse_document_file does when a
/// file cannot be found or an #include line is malformed.
std::vector<std::string> document_files(std::string const& path);

/// Parses FHiCL text; `origin` names it in error messages and source locations.
ParameterSet parse_document_string(std::string const& text, std::string const& origin = "<string>");

/// Deepest nesting of tables and sequences the parser accepts.
inline constexpr int max_nesting_depth = 1000;
/// Deepest chain of #include the parser follows.
inline constexpr int max_include_depth = 100;

} // namespace fhicl
