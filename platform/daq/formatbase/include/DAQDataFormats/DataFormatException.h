#pragma once

#include <exception>
#include <string>

namespace daqdataformats {

/// Raised when DAQ-format data break a convention. The text names the message, the function,
/// the file and line, the DAQ-format class and constructor concerned, and the calling stack.
class DataFormatException : public std::exception {
public:
  /// Records the pieces and composes the full text at once; the exception keeps no reference
  /// to the arguments afterwards.
  DataFormatException(const std::string& pretty_function, const std::string& file_name, int line,
                      const std::string& message, std::string dataformat_class_name,
                      std::string dataformat_constructor);
  /// Message only: no function, file, line, class or constructor part.
  explicit DataFormatException(const std::string& message);

  ~DataFormatException() override = default;

  /// The composed text.
  const char* what() const noexcept override;

private:
  /// Composes _fullText from the pieces; returns true.
  bool constructMessage();

  // The pieces point at the constructor's arguments only while the text is composed; they are
  // null afterwards.
  const char* _pretty_function = nullptr;
  const char* _file_name = nullptr;
  int _line = 0;
  const char* _message = nullptr;
  const char* _dataformat_class_name = nullptr;
  const char* _dataformat_constructor = nullptr;
  std::string _fullText;
};

} // namespace daqdataformats
