#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace root {
class WriteBuffer;
class ReadBuffer;
} // namespace root

namespace root::persist {

class ObjectStreamer;

/// How the generic streamer walks a container: its kind ("vector" or "map"), the registered name
/// of its elements (for a map: the pair of key and mapped value), and the functions that visit,
/// clear and refill it.
struct CollectionAccess {
  /// "vector" or "map" (the STL container ROOT records for it).
  std::string kind;
  /// Registered name of one element ("int", "rb::Track", "slid::LID*", "std::pair<int,float>").
  std::string elementType;
  /// Number of elements.
  std::function<std::size_t(const void* container)> size;
  /// Calls `visit` with the address of each element, in container order.
  std::function<void(const void* container, const std::function<void(const void*)>& visit)> forEach;
  /// Removes every element.
  std::function<void(void* container)> clear;
  /// Appends `count` elements, each default-constructed and then filled by `fill` before the
  /// next one is made (a map fills a pair and inserts it).
  std::function<void(void* container, std::size_t count,
                     const std::function<void(void* element)>& fill)>
      append;
};

/// Writes the members of an object of a class with its own stored form (after the record
/// header, which the streamer writes).
using CustomWrite = std::function<void(ObjectStreamer&, WriteBuffer&, const void* object)>;
/// Reads what the matching CustomWrite wrote into an existing object.
using CustomRead = std::function<void(ObjectStreamer&, ReadBuffer&, void* object)>;

/// A class whose stored form is not its C++ members (art::Ptr, art::Wrapper, TVector3, ...):
/// the members it is stored as (names and registered type names, which the StreamerInfo record
/// describes), its base classes as stored, and the functions that write and read them.
struct CustomStreamer {
  /// Stored bases (registered class names, or "TObject").
  std::vector<std::string> bases;
  /// Stored members: (name, registered type name).
  std::vector<std::pair<std::string, std::string>> members;
  CustomWrite write;
  CustomRead read;
  /// True when ROOT knows the class as a TObject (embedded members are then kObject).
  bool isTObject = false;
};

/// What the class registry (TClass) does not hold for a class: its copy constructor, and for
/// containers and classes with their own stored form, the functions the streamer needs.
struct ClassAccess {
  /// Copy-constructs the object at `source` into the raw storage at `target`.
  std::function<void(void* target, const void* source)> copyConstruct;
  /// Destroys the object at `object` without releasing its storage.
  std::function<void(void* object)> destruct;
  std::optional<CollectionAccess> collection;
  std::optional<CustomStreamer> custom;
};

/// The process-wide side table of ClassAccess entries, keyed by registered class name. Like the
/// class registry it is never destroyed, so that it outlives the libraries registering into it.
/// Thread-safe; the latest registration of a name answers until it is removed.
class ClassAccessTable {
public:
  static ClassAccessTable& Instance();
  /// Adds an entry for `className`; returns a handle for Remove.
  const ClassAccess* Add(std::string className, std::unique_ptr<ClassAccess> access);
  /// Removes an entry returned by Add (no-op for an unknown one).
  void Remove(const ClassAccess* access);
  /// The entry of `className`, or null.
  const ClassAccess* Find(std::string_view className) const;

private:
  ClassAccessTable() = default;
  struct Impl;
  Impl& impl() const;
};

/// Keeps one ClassAccess entry registered for as long as it lives (a dictionary holds one per
/// class, so loading the library registers it and unloading removes it).
class ClassAccessRegistrar {
public:
  ClassAccessRegistrar(std::string className, std::unique_ptr<ClassAccess> access);
  ~ClassAccessRegistrar();
  ClassAccessRegistrar(const ClassAccessRegistrar&) = delete;
  ClassAccessRegistrar& operator=(const ClassAccessRegistrar&) = delete;

private:
  const ClassAccess* fAccess;
};

} // namespace root::persist
