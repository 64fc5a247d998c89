#include "fhiclcpp/exception.h"
#include "fhiclcpp/parse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// libFuzzer entry: any text either parses or throws fhicl::exception; a parsed document must
// survive the round trip through to_string().
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  std::string const text(reinterpret_cast<char const*>(data), size);
  // Includes would read files of the machine; keep runs hermetic.
  if (text.find("#include") != std::string::npos) {
    return 0;
  }
  fhicl::ParameterSet parsed;
  try {
    parsed = fhicl::parse_document_string(text);
  } catch (fhicl::exception const&) {
    return 0;
  }
  fhicl::ParameterSet const reparsed = fhicl::parse_document_string(parsed.to_string());
  if (reparsed != parsed) {
    std::abort();
  }
  return 0;
}
