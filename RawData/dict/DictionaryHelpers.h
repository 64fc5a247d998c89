#pragma once

// Helpers shared by the product dictionaries (pennick, quillet, marrowin, lumbrey): each
// dictionary lists its descriptions in one table and keeps them registered while it is loaded.

#include "TClass.h"
#include "TClassBuilder.h"
#include "TClassRegistrar.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dictionary {

/// A class with a version: the registry's class version and the property "ClassVersion".
template <class T>
TClassBuilder<T> VersionedClass(std::string name, short version) {
  TClassBuilder<T> builder(std::move(name), version);
  builder.Property("ClassVersion", std::to_string(version));
  return builder;
}

/// A container without a class version of its own: size, factory, the kind of collection and
/// the registered names of its element types (properties "collection", "value_type", and for
/// maps "key_type" and "mapped_type").
template <class C>
std::unique_ptr<TClass> Collection(std::string name, std::string kind,
                                   std::vector<std::pair<std::string, std::string>> elementTypes,
                                   std::vector<std::string> aliases = {}) {
  auto description = std::make_unique<TClass>(std::move(name), sizeof(C), 0);
  description->SetFactory([]() -> void* { return new C(); },
                          [](void* object) { delete static_cast<C*>(object); });
  description->SetProperty("collection", std::move(kind));
  for (auto& [key, type] : elementTypes) {
    description->SetProperty(std::move(key), std::move(type));
  }
  for (auto& alias : aliases) {
    description->AddAlias(std::move(alias));
  }
  return description;
}

/// A std::vector registered as `name` with elements registered as `valueType`.
template <class C>
std::unique_ptr<TClass> Vector(std::string name, std::string valueType,
                               std::vector<std::string> aliases = {}) {
  return Collection<C>(std::move(name), "vector", {{"value_type", std::move(valueType)}},
                       std::move(aliases));
}

/// A std::map registered as `name`; its entries are the registered pair `valueType`.
template <class C>
std::unique_ptr<TClass> Map(std::string name, std::string keyType, std::string mappedType,
                            std::string valueType) {
  return Collection<C>(std::move(name), "map",
                       {{"key_type", std::move(keyType)},
                        {"mapped_type", std::move(mappedType)},
                        {"value_type", std::move(valueType)}});
}

/// Keeps a dictionary's descriptions registered from construction (library load) to
/// destruction (library unload).
class Registrations {
public:
  /// Registers every description, in order.
  explicit Registrations(std::vector<std::unique_ptr<TClass>> descriptions) {
    fRegistrars.reserve(descriptions.size());
    for (auto& description : descriptions) {
      fRegistrars.push_back(std::make_unique<TClassRegistrar>(std::move(description)));
    }
  }
  /// Unregisters in reverse order.
  ~Registrations() {
    while (!fRegistrars.empty()) {
      fRegistrars.pop_back();
    }
  }

  Registrations(const Registrations&) = delete;
  Registrations& operator=(const Registrations&) = delete;

private:
  std::vector<std::unique_ptr<TClassRegistrar>> fRegistrars;
};

} // namespace dictionary
