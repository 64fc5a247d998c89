/*
 * Maps each FHiCL error kind to the category text of a cet::exception, and builds fhicl::exception
 * on that category while keeping the kind alongside.
 */
#include "fhiclcpp/exception.h"

namespace fhicl {

std::string category_of(error kind) {
  switch (kind) {
  case error::parse_error:
    return "Parse error";
  case error::cant_open_file:
    return "Cant open file";
  case error::cant_find:
    return "Cant find key";
  case error::type_mismatch:
    return "Type mismatch";
  case error::number_out_of_range:
    return "Number out of range";
  case error::cant_insert:
    return "Cant insert";
  case error::invalid_key:
    return "Invalid key";
  }
  // Reached only for a value outside the listed enumerators, since every case returns.
  return "Unknown FHiCL error";
}

// The category comes from category_of, so callers choose only the kind and the message.
exception::exception(error kind, std::string const& message)
    : cet::exception(category_of(kind), message), kind_(kind) {}

exception::exception(error kind, std::string const& message, cet::exception const& cause)
    : cet::exception(category_of(kind), message, cause), kind_(kind) {}

} // namespace fhicl
