#pragma once

#include <cstddef>
#include <string>
#include <utility>

/// A direct base class of a registered class: its registered name and the byte offset of the
/// base sub-object inside the derived object.
class TBaseClass {
public:
  /// Base `name` at byte offset `delta` of the derived object.
  TBaseClass(std::string name, std::size_t delta) : fName(std::move(name)), fDelta(delta) {}

  /// Registered name of the base class.
  const std::string& GetName() const { return fName; }
  /// Byte offset of the base sub-object.
  std::size_t GetDelta() const { return fDelta; }

private:
  std::string fName;
  std::size_t fDelta;
};
