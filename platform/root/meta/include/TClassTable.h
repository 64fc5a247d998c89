#pragma once

#include "TClass.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

/// The process-wide class registry. It is created on first use and never destroyed, so that it
/// outlives every library registering into it (their registrars unregister on unload, in any
/// order). Lookups are by name or alias; when a name is registered twice (two libraries carrying
/// the same dictionary) the latest registration answers until it is removed. Thread-safe.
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

private:
  TClassTable() = default;
  ~TClassTable() = default;

  mutable std::mutex fMutex;
  std::vector<std::unique_ptr<TClass>> fClasses;
};
