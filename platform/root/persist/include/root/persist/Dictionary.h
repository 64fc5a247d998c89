#pragma once

// Helpers that make a dictionary's registrations a few readable lines per class: each returns a
// DictionaryEntry (the TClass description plus what the streamer needs beyond it), and a
// Dictionary object keeps a list of entries registered from library load to unload.
//
//   static root::persist::Dictionary dictionary([] {
//     using namespace root::persist;
//     std::vector<DictionaryEntry> all;
//     all.push_back(Class<Hit>("ns::Hit", 3).Member("fE", &Hit::fE).Entry());
//     all.push_back(Vector<std::vector<Hit>>("std::vector<ns::Hit>", "ns::Hit"));
//     return all;
//   }());

#include "TClass.h"
#include "TClassBuilder.h"
#include "TClassRegistrar.h"
#include "root/persist/ClassAccess.h"

#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace root::persist {

/// One registration: the class description and its side-table entry.
struct DictionaryEntry {
  std::unique_ptr<TClass> description;
  std::unique_ptr<ClassAccess> access;
};

/// An entry for a description built elsewhere (e.g. TClassBuilder::Build()) that needs nothing
/// beyond the class registry: a class stored member by member.
inline DictionaryEntry Described(std::unique_ptr<TClass> description) {
  return {std::move(description), nullptr};
}

/// The copy constructor and destructor of T, type-erased.
template <class T> std::unique_ptr<ClassAccess> ValueAccess() {
  auto access = std::make_unique<ClassAccess>();
  access->copyConstruct = [](void* target, const void* source) {
    ::new (target) T(*static_cast<const T*>(source));
  };
  access->destruct = [](void* object) { static_cast<T*>(object)->~T(); };
  return access;
}

/// A class registered member by member: TClassBuilder plus the property "ClassVersion" and the
/// copy constructor. Finish with Entry().
template <class T> class Class {
public:
  /// Class `name` with class `version` (>= 1 for stored classes).
  Class(std::string name, short version) : fBuilder(std::move(name), version) {
    fBuilder.Property("ClassVersion", std::to_string(version));
  }
  /// Adds an alias.
  Class& Alias(std::string alias) {
    fBuilder.Alias(std::move(alias));
    return *this;
  }
  /// Adds the direct base `Base`, registered as `baseName`.
  template <class Base> Class& BaseClass(std::string baseName) {
    fBuilder.template BaseClass<Base>(std::move(baseName));
    return *this;
  }
  /// Adds a data member (see TClassBuilder::Member); `typeName` may be empty for fundamentals and
  /// std::string. An enum member is registered with the name of its underlying type ("int").
  template <class M>
  Class& Member(std::string name, M T::*member, std::string typeName = {},
                TDataMember::EAccess access = TDataMember::EAccess::kPublic) {
    fBuilder.Member(std::move(name), member, std::move(typeName), access);
    return *this;
  }
  /// Sets a property (e.g. "compression").
  Class& Property(std::string key, std::string value) {
    fBuilder.Property(std::move(key), std::move(value));
    return *this;
  }
  /// The finished entry.
  DictionaryEntry Entry() { return {fBuilder.Build(), ValueAccess<T>()}; }

private:
  TClassBuilder<T> fBuilder;
};

/// A container's description: size, factory, properties "collection" and "value_type", no
/// class version.
template <class C>
std::unique_ptr<TClass> ContainerDescription(const std::string& name, const std::string& kind,
                                             const std::string& valueType,
                                             const std::vector<std::string>& aliases) {
  auto description = std::make_unique<TClass>(name, sizeof(C), 0);
  description->SetFactory([]() -> void* { return new C(); },
                          [](void* object) { delete static_cast<C*>(object); });
  description->SetProperty("collection", kind);
  description->SetProperty("value_type", valueType);
  for (const auto& alias : aliases)
    description->AddAlias(alias);
  return description;
}

/// The element access of a sequence container C (std::vector).
template <class C> CollectionAccess VectorAccess(std::string elementType) {
  CollectionAccess access;
  access.kind = "vector";
  access.elementType = std::move(elementType);
  access.size = [](const void* container) { return static_cast<const C*>(container)->size(); };
  access.forEach = [](const void* container, const std::function<void(const void*)>& visit) {
    for (const auto& element : *static_cast<const C*>(container))
      visit(&element);
  };
  access.clear = [](void* container) { static_cast<C*>(container)->clear(); };
  access.append = [](void* container, std::size_t count, const std::function<void(void*)>& fill) {
    auto& elements = *static_cast<C*>(container);
    elements.reserve(elements.size() + count);
    for (std::size_t i = 0; i < count; ++i)
      fill(&elements.emplace_back());
  };
  return access;
}

/// The element access of an associative container C (std::map): entries are visited as
/// std::pair<const K, V> and read into a std::pair<K, V> before insertion.
template <class C> CollectionAccess MapAccess(std::string pairType) {
  CollectionAccess access;
  access.kind = "map";
  access.elementType = std::move(pairType);
  access.size = [](const void* container) { return static_cast<const C*>(container)->size(); };
  access.forEach = [](const void* container, const std::function<void(const void*)>& visit) {
    for (const auto& entry : *static_cast<const C*>(container))
      visit(&entry);
  };
  access.clear = [](void* container) { static_cast<C*>(container)->clear(); };
  access.append = [](void* container, std::size_t count, const std::function<void(void*)>& fill) {
    auto& entries = *static_cast<C*>(container);
    for (std::size_t i = 0; i < count; ++i) {
      std::pair<typename C::key_type, typename C::mapped_type> entry{};
      fill(&entry);
      entries.insert_or_assign(std::move(entry.first), std::move(entry.second));
    }
  };
  return access;
}

/// std::vector `C` registered as `name` with elements of registered type `valueType`
/// ("int", "ns::Hit", "ns::Hit*", "art::Ptr<ns::Hit>").
template <class C>
DictionaryEntry Vector(const std::string& name, const std::string& valueType,
                       const std::vector<std::string>& aliases = {}) {
  DictionaryEntry entry{ContainerDescription<C>(name, "vector", valueType, aliases),
                        ValueAccess<C>()};
  entry.access->collection = VectorAccess<C>(valueType);
  return entry;
}

/// std::map `C` registered as `name`; its entries are stored as the registered pair `pairType`
/// ("std::pair<int,float>", registered with Pair<K, V>).
template <class C>
DictionaryEntry Map(const std::string& name, const std::string& keyType,
                    const std::string& mappedType, const std::string& pairType) {
  DictionaryEntry entry{ContainerDescription<C>(name, "map", pairType, {}), ValueAccess<C>()};
  entry.description->SetProperty("key_type", keyType);
  entry.description->SetProperty("mapped_type", mappedType);
  entry.access->collection = MapAccess<C>(pairType);
  return entry;
}

/// std::pair<A, B> registered as `name` with members "first" and "second" (a map's entries).
template <class A, class B>
DictionaryEntry Pair(const std::string& name, const std::string& firstType,
                     const std::string& secondType) {
  using P = std::pair<A, B>;
  return {TClassBuilder<P>(name, 0)
              .Member("first", &P::first, firstType)
              .Member("second", &P::second, secondType)
              .Build(),
          ValueAccess<P>()};
}

/// Keeps a dictionary's entries registered from construction (library load) to destruction
/// (library unload), in both the class registry and the streamer's side table.
class Dictionary {
public:
  /// Registers every entry, in order.
  explicit Dictionary(std::vector<DictionaryEntry> entries) {
    for (auto& entry : entries) {
      const std::string name = entry.description->GetName();
      fRegistrars.push_back(std::make_unique<TClassRegistrar>(std::move(entry.description)));
      if (entry.access) {
        fAccess.push_back(std::make_unique<ClassAccessRegistrar>(name, std::move(entry.access)));
      }
    }
  }
  /// Unregisters in reverse order.
  ~Dictionary() {
    while (!fAccess.empty())
      fAccess.pop_back();
    while (!fRegistrars.empty())
      fRegistrars.pop_back();
  }
  Dictionary(const Dictionary&) = delete;
  Dictionary& operator=(const Dictionary&) = delete;

private:
  std::vector<std::unique_ptr<TClassRegistrar>> fRegistrars;
  std::vector<std::unique_ptr<ClassAccessRegistrar>> fAccess;
};

} // namespace root::persist
