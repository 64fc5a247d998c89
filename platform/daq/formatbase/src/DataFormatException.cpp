/*
 * Composes the whole exception text once, in the constructor, so what() only hands back the stored
 * string. Each constructor points the piece members at its arguments' characters, calls
 * constructMessage, then nulls the pointers, so no later call reads arguments that may already be
 * gone. Each piece is added only when present, the line only when positive, and a stack trace of
 * at most kMaxStackFrames frames closes the text.
 */
#include "DAQDataFormats/DataFormatException.h"

#include <cstdlib>
#include <execinfo.h>
#include <memory>

namespace daqdataformats {

namespace {

/// A piece counts when it is set and not empty.
bool isPresent(const char* piece) {
  // Null and empty count alike as absent, so a caller may pass "" for a piece it lacks.
  return piece != nullptr && piece[0] != '\0';
}

constexpr int kMaxStackFrames = 10;

/// Releases the one block that backtrace_symbols allocates for all frame texts.
struct FreeSymbols {
  void operator()(char** symbols) const { std::free(symbols); }
};

} // namespace

DataFormatException::DataFormatException(const std::string& pretty_function,
                                         const std::string& file_name, int line,
                                         const std::string& message,
                                         std::string dataformat_class_name,
                                         std::string dataformat_constructor)
    : _pretty_function(pretty_function.c_str()), _file_name(file_name.c_str()), _line(line),
      _message(message.c_str()), _dataformat_class_name(dataformat_class_name.c_str()),
      _dataformat_constructor(dataformat_constructor.c_str()) {
  // The pointers are nulled right after composing, because the strings may be temporaries that are
  // freed once the constructor returns.
  constructMessage();
  _pretty_function = nullptr;
  _file_name = nullptr;
  _message = nullptr;
  _dataformat_class_name = nullptr;
  _dataformat_constructor = nullptr;
}

DataFormatException::DataFormatException(const std::string& message) : _message(message.c_str()) {
  constructMessage();
  _message = nullptr;
}

const char* DataFormatException::what() const noexcept {
  return _fullText.c_str();
}

bool DataFormatException::constructMessage() {
  _fullText = isPresent(_message) ? _message : "";
  _fullText += "\n DataFormatException generated";
  if (isPresent(_pretty_function)) {
    _fullText += " in function";
    _fullText += _pretty_function;
  }
  if (isPresent(_file_name)) {
    _fullText += " in File ";
    _fullText += _file_name;
  }
  if (_line > 0) {
    _fullText += " Line:" + std::to_string(_line) + ".";
  }
  if (isPresent(_dataformat_class_name)) {
    _fullText += "\nDataFormat Class: ";
    _fullText += _dataformat_class_name;
  }
  if (isPresent(_dataformat_constructor)) {
    _fullText += " DataFormat Constructor: ";
    _fullText += _dataformat_constructor;
  }
  _fullText += ".";

  void* frames[kMaxStackFrames];
  const int frameCount = backtrace(frames, kMaxStackFrames);
  // backtrace_symbols gives one allocated block or null; the unique_ptr frees it with std::free on
  // every exit from this function.
  const std::unique_ptr<char*, FreeSymbols> symbols(backtrace_symbols(frames, frameCount));
  _fullText += "\n    Stack trace:\n";
  // Without symbols, the stack header still ends the text, with no frame lines after it.
  if (symbols) {
    for (int frame = 0; frame < frameCount; ++frame) {
      _fullText += "      ";
      _fullText += symbols.get()[frame];
      _fullText += "\n";
    }
  }
  return true;
}

} // namespace daqdataformats
