#pragma once

#include <stdexcept>
#include <string>

namespace root::persist {

/// A type that cannot be stored or read as asked: not registered, without element access, or
/// stored in a form (class version, member list) that the registry does not describe. The message
/// names the class and, when reading, the file.
class PersistError : public std::runtime_error {
public:
  explicit PersistError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace root::persist
