#pragma once

#include "TClass.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

/// Builds the TClass description of a default-constructible C++ class `T` from member pointers:
/// offsets of members and bases are measured on a sample object, fundamental and std::string
/// member types and fixed array extents are deduced, the factory is `new T` / `delete`.
///
///   static TClassRegistrar reg(TClassBuilder<P3>("P3", 1)
///                                  .Member("Px", &P3::Px).Member("Py", &P3::Py).Build());
template <class T> class TClassBuilder {
  static_assert(std::is_default_constructible_v<T>,
                "TClassBuilder measures member offsets on a default-constructed object");

public:
  /// Starts the description of class `name` with class `version`.
  TClassBuilder(std::string name, short version)
      : fClass(std::make_unique<TClass>(std::move(name), sizeof(T), version)),
        fSample(std::make_unique<T>()) {
    fClass->SetFactory([]() -> void* { return new T(); },
                       [](void* object) { delete static_cast<T*>(object); });
  }

  /// Adds an alias.
  TClassBuilder& Alias(std::string alias) {
    fClass->AddAlias(std::move(alias));
    return *this;
  }

  /// Adds the direct base `Base`, registered as `baseName`.
  template <class Base> TClassBuilder& BaseClass(std::string baseName) {
    static_assert(std::is_base_of_v<Base, T>, "BaseClass<B>: B must be a base of the class");
    const T* object = fSample.get();
    const Base* base = object;
    const auto delta = reinterpret_cast<const char*>(base) - reinterpret_cast<const char*>(object);
    fClass->AddBase(TBaseClass(std::move(baseName), static_cast<std::size_t>(delta)));
    return *this;
  }

  /// Adds data member `name`. `typeName` names the element type; it may be left empty for
  /// fundamental types and std::string, which are deduced. Fixed array extents are deduced.
  template <class M>
  TClassBuilder& Member(std::string name, M T::*member, std::string typeName = {},
                        TDataMember::EAccess access = TDataMember::EAccess::kPublic,
                        std::string title = {}) {
    using Element = std::remove_all_extents_t<M>;
    if (typeName.empty()) {
      typeName = DeducedTypeName<Element>();
    }
    if (typeName.empty()) {
      throw std::invalid_argument("TClassBuilder '" + fClass->GetName() + "': member '" + name +
                                  "' needs the registered name of its type");
    }
    const T* object = fSample.get();
    const auto offset =
        reinterpret_cast<const char*>(&(object->*member)) - reinterpret_cast<const char*>(object);
    fClass->AddDataMember(TDataMember(std::move(name), std::move(typeName),
                                      static_cast<std::size_t>(offset), Extents<M>(), access,
                                      std::move(title)));
    return *this;
  }

  /// Sets a property.
  TClassBuilder& Property(std::string key, std::string value) {
    fClass->SetProperty(std::move(key), std::move(value));
    return *this;
  }

  /// The finished description (the builder is spent afterwards).
  std::unique_ptr<TClass> Build() { return std::move(fClass); }

private:
  template <class E> static std::string DeducedTypeName() {
    if constexpr (std::is_same_v<E, bool>)
      return "bool";
    else if constexpr (std::is_same_v<E, char> || std::is_same_v<E, signed char>)
      return "char";
    else if constexpr (std::is_same_v<E, unsigned char>)
      return "unsigned char";
    else if constexpr (std::is_same_v<E, short>)
      return "short";
    else if constexpr (std::is_same_v<E, unsigned short>)
      return "unsigned short";
    else if constexpr (std::is_same_v<E, int>)
      return "int";
    else if constexpr (std::is_same_v<E, unsigned int>)
      return "unsigned int";
    else if constexpr (std::is_same_v<E, long>)
      return "long";
    else if constexpr (std::is_same_v<E, unsigned long>)
      return "unsigned long";
    else if constexpr (std::is_same_v<E, long long>)
      return "long long";
    else if constexpr (std::is_same_v<E, unsigned long long>)
      return "unsigned long long";
    else if constexpr (std::is_same_v<E, float>)
      return "float";
    else if constexpr (std::is_same_v<E, double>)
      return "double";
    else if constexpr (std::is_same_v<E, std::string>)
      return "std::string";
    else
      return {};
  }

  template <class M> static std::vector<int> Extents() {
    std::vector<int> extents;
    if constexpr (std::rank_v < M >> 0) {
      extents.push_back(static_cast<int>(std::extent_v<M>));
      for (int extent : Extents<std::remove_extent_t<M>>()) {
        extents.push_back(extent);
      }
    }
    return extents;
  }

  std::unique_ptr<TClass> fClass;
  std::unique_ptr<T> fSample;
};
