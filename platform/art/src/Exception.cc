/*
 * Maps each art error code to a fixed name and builds art exceptions whose category is that name,
 * optionally chaining a causing cet::exception. codeName looks codes up in a table built on its
 * first call. Both constructors pass that name to the cet::exception base and keep the numeric
 * code in code_.
 */
#include "canvas/Utilities/Exception.h"

#include <map>

namespace art {

std::string const& codeName(errors::ErrorCodes code) {
  using namespace errors;
  // A function-local static is built once, on the first call, and lives for the rest of the
  // program; C++11 makes that first initialization thread-safe.
  static std::map<ErrorCodes, std::string> const names{
      {OtherArt, "OtherArt"},
      {StdException, "StdException"},
      {Unknown, "Unknown"},
      {BadAlloc, "BadAlloc"},
      {BadExceptionType, "BadExceptionType"},
      {ProductNotFound, "ProductNotFound"},
      {DictionaryNotFound, "DictionaryNotFound"},
      {InsertFailure, "InsertFailure"},
      {Configuration, "Configuration"},
      {LogicError, "LogicError"},
      {UnimplementedFeature, "UnimplementedFeature"},
      {InvalidReference, "InvalidReference"},
      {NullPointerError, "NullPointerError"},
      {NoProductSpecified, "NoProductSpecified"},
      {EventTimeout, "EventTimeout"},
      {DataCorruption, "DataCorruption"},
      {ScheduleExecutionFailure, "ScheduleExecutionFailure"},
      {EventProcessorFailure, "EventProcessorFailure"},
      {FileInPathError, "FileInPathError"},
      {FileOpenError, "FileOpenError"},
      {FileReadError, "FileReadError"},
      {FatalRootError, "FatalRootError"},
      {MismatchedInputFiles, "MismatchedInputFiles"},
      {ProductDoesNotSupportViews, "ProductDoesNotSupportViews"},
      {ProductDoesNotSupportPtr, "ProductDoesNotSupportPtr"},
      {NotFound, "NotFound"},
      {FormatMismatch, "FormatMismatch"},
      {ProductRegistrationFailure, "ProductRegistrationFailure"},
      {ProductCannotBeAggregated, "ProductCannotBeAggregated"},
      {ServiceNotFound, "ServiceNotFound"},
      {TypeConversion, "TypeConversion"},
  };
  // The result is returned by reference, like the table entries, so this also has to be a static
  // that outlives every caller.
  static std::string const unknown{"UnknownCode"};
  auto const found = names.find(code);
  // A code absent from the table, such as an integer cast to ErrorCodes, yields "UnknownCode"
  // instead of throwing.
  return found == names.end() ? unknown : found->second;
}

Exception::Exception(errors::ErrorCodes code, std::string const& message)
    : cet::exception{codeName(code), message}, code_{code} {}

// Same as the constructor above, but also hands cause to the cet::exception base.
Exception::Exception(errors::ErrorCodes code, std::string const& message,
                     cet::exception const& cause)
    : cet::exception{codeName(code), message, cause}, code_{code} {}

} // namespace art
