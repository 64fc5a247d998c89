#pragma once

#include "cetlib_except/exception.h"

#include <string>

namespace fhicl {

/// What went wrong in the FHiCL library; each kind has its own exception category.
enum class error {
  parse_error,         ///< "Parse error": bad FHiCL text (message names file, line and column)
  cant_open_file,      ///< "Cant open file": a document or #include that cannot be found or read
  cant_find,           ///< "Cant find key": a key that is not in the parameter set
  type_mismatch,       ///< "Type mismatch": a value that does not convert to the requested type
  number_out_of_range, ///< "Number out of range": a number too large or small for the requested
                       ///< type
  cant_insert,         ///< "Cant insert": put() of a key that exists, or through a non-table
  invalid_key          ///< "Invalid key": a key string that is not a valid dotted/indexed name
};

/// The category string of an error kind, e.g. "Cant find key".
std::string category_of(error kind);

/// The FHiCL library's exception: a cet::exception whose category names the kind of error.
class exception : public cet::exception {
public:
  /// An exception of the given kind whose message starts with `message`.
  explicit exception(error kind, std::string const& message = {});
  /// An exception of the given kind wrapping another exception.
  exception(error kind, std::string const& message, cet::exception const& cause);

  /// The kind of error.
  error kind() const noexcept { return kind_; }

private:
  error kind_;
};

} // namespace fhicl
