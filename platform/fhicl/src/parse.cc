/*
 * Entry points that pair SourceReader with Parser: a file or a string is expanded into lines, then
 * parsed into a ParameterSet.
 */
#include "fhiclcpp/parse.h"

#include "detail/Parser.h"
#include "detail/SourceReader.h"

namespace fhicl {

ParameterSet parse_document_file(std::string const& path) {
  detail::Parser parser(detail::SourceReader::read_file(path));
  return parser.parse();
}

// Expands includes without parsing, so missing files and bad includes still throw but FHiCL syntax
// errors do not.
std::vector<std::string> document_files(std::string const& path) {
  std::vector<std::string> files;
  detail::SourceReader::read_file(path, &files);
  return files;
}

ParameterSet parse_document_string(std::string const& text, std::string const& origin) {
  detail::Parser parser(detail::SourceReader::read_string(text, origin));
  return parser.parse();
}

} // namespace fhicl
