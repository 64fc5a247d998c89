#pragma once
// The spelling of a product's C++ type as ROOT and the framework write it, derived at compile time.
//
// Products are keyed by this spelling (not by typeid().name(), which is compiler specific).
// Template arguments are written without blanks, except between two closing brackets:
//   std::vector<rb::Track>, art::Assns<rb::Track,rb::Cluster,void>,
//   std::vector<std::vector<float> >
// Each library declares the spelling of its own classes once, at global scope:
//   ART_DECLARE_TYPE_NAME(rb::Track)
// and the spellings of containers of them follow.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace art {

/// Spelling of a type; specialised for every type a product is made of (see ART_DECLARE_TYPE_NAME).
template <class T>
struct TypeName; // no definition: a product type without a declared spelling fails to compile

namespace detail {
/// Appends a template argument list to `base`, ROOT style: "<a,b>", and "> >" between brackets.
std::string templateSpelling(std::string const& base, std::vector<std::string> const& arguments);
} // namespace detail

/// The spelling of T, computed once.
template <class T> std::string const& typeName() {
  static std::string const spelling = TypeName<T>::name();
  return spelling;
}

template <class T> struct TypeName<T const> {
  static std::string name() { return TypeName<T>::name(); }
};

template <class T> struct TypeName<std::vector<T>> {
  static std::string name() { return detail::templateSpelling("std::vector", {typeName<T>()}); }
};

template <class K, class V> struct TypeName<std::map<K, V>> {
  static std::string name() {
    return detail::templateSpelling("std::map", {typeName<K>(), typeName<V>()});
  }
};

template <class A, class B> struct TypeName<std::pair<A, B>> {
  static std::string name() {
    return detail::templateSpelling("std::pair", {typeName<A>(), typeName<B>()});
  }
};

} // namespace art

/// Declares the spelling of a (non-template) type; use at global scope, with the qualified name.
#define ART_DECLARE_TYPE_NAME(...)                                                                 \
  template <> struct art::TypeName<__VA_ARGS__> {                                                  \
    static std::string name() { return #__VA_ARGS__; }                                             \
  }

ART_DECLARE_TYPE_NAME(void);
ART_DECLARE_TYPE_NAME(bool);
ART_DECLARE_TYPE_NAME(char);
ART_DECLARE_TYPE_NAME(signed char);
ART_DECLARE_TYPE_NAME(unsigned char);
ART_DECLARE_TYPE_NAME(short);
ART_DECLARE_TYPE_NAME(unsigned short);
ART_DECLARE_TYPE_NAME(int);
ART_DECLARE_TYPE_NAME(unsigned int);
ART_DECLARE_TYPE_NAME(long);
ART_DECLARE_TYPE_NAME(unsigned long);
ART_DECLARE_TYPE_NAME(long long);
ART_DECLARE_TYPE_NAME(unsigned long long);
ART_DECLARE_TYPE_NAME(float);
ART_DECLARE_TYPE_NAME(double);
ART_DECLARE_TYPE_NAME(long double);
ART_DECLARE_TYPE_NAME(std::string);
