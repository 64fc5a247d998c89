#pragma once

#include "TClass.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

/// The process-wide class registry. It is created on first use and never destroyed, so that it
/// outlives every library registering into it (their registrars unregister on unload, in any
/// order). Lookups are by name or alias; when a name is registered twice (two libraries carrying
/// the same dictionary) the latest registration answers until it is removed. A resolver, when
/// set, is asked to make a missing class known (by loading its dictionary), as ROOT's
/// autoloading does. Thread-safe.
class TClassTable {
public:
  /// The registry.
  static TClassTable& Instance();

  TClassTable(const TClassTable&) = delete;
  TClassTable& operator=(const TClassTable&) = delete;

  /// Takes `description` into the registry and returns it; it stays valid until Remove.
  const TClass* Add(std::unique_ptr<TClass> description);
  /// Removes a description returned by Add (no-op for an unknown pointer).
  void Remove(const TClass* description);
  /// The class registered under `name` or with `name` as an alias; null when unknown.
  const TClass* GetClass(std::string_view name) const;
  /// Names of the registered classes, in registration order, each once.
  std::vector<std::string> GetClassNames() const;

  /// Asked for a class the registry does not hold; may load the library that registers it and
  /// returns whether it loaded one. It may throw to report a library that cannot be loaded.
  using Resolver = std::function<bool(std::string_view name)>;
  /// Sets the resolver (an empty function: none).
  void SetResolver(Resolver resolver);
  /// Asks the resolver, if any, to make `name` known; false when there is none or it loaded
  /// nothing. The resolver runs outside the registry's lock, so the libraries it loads register.
  bool Resolve(std::string_view name) const;

private:
  TClassTable() = default;
  ~TClassTable() = default;

  mutable std::mutex fMutex;
  std::vector<std::unique_ptr<TClass>> fClasses;
  Resolver fResolver;
};
