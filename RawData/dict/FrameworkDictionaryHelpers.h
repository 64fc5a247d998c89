#pragma once

// Descriptions of the framework's class templates and of std::pair as the product dictionaries
// register them. The framework stores Wrapper, Ptr and Assns at class version 10.

#include "DictionaryHelpers.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/EDProduct.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Persistency/Common/Wrapper.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dictionary {

/// Version of every framework template the dictionaries register.
constexpr short kFrameworkVersion = 10;

/// std::pair<A, B> as `name`, members "first" and "second" of the registered types given; a
/// pair has no class version of its own.
template <class A, class B>
std::unique_ptr<TClass> Pair(std::string name, std::string firstType, std::string secondType) {
  using P = std::pair<A, B>;
  return TClassBuilder<P>(std::move(name), 0)
      .Member("first", &P::first, std::move(firstType))
      .Member("second", &P::second, std::move(secondType))
      .Build();
}

/// art::Ptr<T> as `name`: version 10 and the pointed-to type (property "value_type"). Its
/// product id and key are the framework's to store.
template <class T>
std::unique_ptr<TClass> Ptr(std::string name, std::string valueType) {
  auto description = VersionedClass<art::Ptr<T>>(std::move(name), kFrameworkVersion).Build();
  description->SetProperty("value_type", std::move(valueType));
  return description;
}

/// art::Wrapper<T> as `name`: version 10, base art::EDProduct, the product as member "obj" of
/// the registered type `productType` (property "value_type" as well).
template <class T>
std::unique_ptr<TClass> Wrapper(std::string name, std::string productType) {
  using W = art::Wrapper<T>;
  auto description = VersionedClass<W>(std::move(name), kFrameworkVersion)
                         .template BaseClass<art::EDProduct>("art::EDProduct")
                         .Build();
  // The product lies where fill() hands it out for reading.
  W sample;
  const auto offset = reinterpret_cast<const char*>(&sample.fill()) -
                      reinterpret_cast<const char*>(&sample);
  description->AddDataMember(TDataMember("obj", productType, static_cast<std::size_t>(offset),
                                         {}, TDataMember::EAccess::kPrivate));
  description->SetProperty("value_type", std::move(productType));
  return description;
}

namespace detail {
/// Reaches the protected list of pairs of an association.
template <class L, class R>
struct AssnsPairs : art::Assns<L, R, void> {
  static constexpr auto Member() { return &AssnsPairs::pairs_; }
};
} // namespace detail

/// art::Assns<L, R, void> as `name`: version 10, its list of Ptr pairs as member "pairs_" of the
/// registered type `pairListType`.
template <class L, class R>
std::unique_ptr<TClass> Assns(std::string name, std::string pairListType) {
  return VersionedClass<art::Assns<L, R, void>>(std::move(name), kFrameworkVersion)
      .Member("pairs_", detail::AssnsPairs<L, R>::Member(), std::move(pairListType),
              TDataMember::EAccess::kProtected)
      .Build();
}

} // namespace dictionary

namespace dictionary {

/// Registers what an association of A with B is stored as: the association, its product
/// wrapper, the pair of Ptrs, the list of such pairs and the pair of A and B. `a` and `b` are
/// the registered names of A and B.
template <class A, class B>
void AddAssociation(std::vector<std::unique_ptr<TClass>>& all, const std::string& a,
                    const std::string& b) {
  const std::string ptrPair = "std::pair<art::Ptr<" + a + ">,art::Ptr<" + b + "> >";
  const std::string pairList = "std::vector<" + ptrPair + " >";
  const std::string assns = "art::Assns<" + a + "," + b + ",void>";
  all.push_back(Assns<A, B>(assns, pairList));
  all.push_back(Wrapper<art::Assns<A, B, void>>("art::Wrapper<" + assns + " >", assns));
  all.push_back(Pair<art::Ptr<A>, art::Ptr<B>>(ptrPair, "art::Ptr<" + a + ">",
                                               "art::Ptr<" + b + ">"));
  all.push_back(Vector<std::vector<std::pair<art::Ptr<A>, art::Ptr<B>>>>(pairList, ptrPair));
  all.push_back(Pair<A, B>("std::pair<" + a + "," + b + ">", a, b));
}

/// The association of A with B in both directions.
template <class A, class B>
void AddAssociations(std::vector<std::unique_ptr<TClass>>& all, const std::string& a,
                     const std::string& b) {
  AddAssociation<A, B>(all, a, b);
  AddAssociation<B, A>(all, b, a);
}

} // namespace dictionary
