#pragma once
// The framework's exception: a cet::exception whose category is the name of an error code.

#include "cetlib_except/exception.h"

#include <string>

namespace art {
namespace errors {
/// Categories of framework errors; the category text of an art::Exception is the code's name.
enum ErrorCodes {
  OtherArt = 1,
  StdException,
  Unknown,
  BadAlloc,
  BadExceptionType,
  ProductNotFound,
  DictionaryNotFound,
  InsertFailure,
  Configuration,
  LogicError,
  UnimplementedFeature,
  InvalidReference,
  NullPointerError,
  NoProductSpecified,
  EventTimeout,
  DataCorruption,
  ScheduleExecutionFailure,
  EventProcessorFailure,
  FileInPathError,
  FileOpenError,
  FileReadError,
  FatalRootError,
  MismatchedInputFiles,
  ProductDoesNotSupportViews,
  ProductDoesNotSupportPtr,
  NotFound,
  FormatMismatch,
  ProductRegistrationFailure,
  ProductCannotBeAggregated,
  ServiceNotFound,
  TypeConversion,
};
} // namespace errors

/// The name of an error code, e.g. "ProductNotFound".
std::string const& codeName(errors::ErrorCodes code);

/// A framework error: category = the code's name; more text is streamed in with <<.
class Exception : public cet::exception {
public:
  /// An error of the given category, with an optional first message.
  explicit Exception(errors::ErrorCodes code, std::string const& message = "");
  /// An error of the given category that carries another exception's text as its cause.
  Exception(errors::ErrorCodes code, std::string const& message, cet::exception const& cause);

  /// The error code.
  errors::ErrorCodes categoryCode() const noexcept { return code_; }
  /// The error code as an integer (the process's exit status when it ends a job).
  int returnCode() const noexcept { return static_cast<int>(code_); }

private:
  errors::ErrorCodes code_;
};

} // namespace art
