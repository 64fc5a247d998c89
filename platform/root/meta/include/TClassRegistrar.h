#pragma once

#include "TClass.h"

#include <memory>

/// Registers a class description for as long as it lives: a dictionary library holds one per
/// class as a static object, so loading the library registers its classes and unloading it
/// removes them.
class TClassRegistrar {
public:
  /// Registers `description` in TClassTable.
  explicit TClassRegistrar(std::unique_ptr<TClass> description);
  /// Unregisters the description.
  ~TClassRegistrar();

  TClassRegistrar(const TClassRegistrar&) = delete;
  TClassRegistrar& operator=(const TClassRegistrar&) = delete;

  /// The registered description.
  const TClass& GetClass() const { return *fClass; }

private:
  const TClass* fClass;
};
