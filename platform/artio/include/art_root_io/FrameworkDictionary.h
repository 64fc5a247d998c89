#pragma once

// Registrations of the framework's own class templates, for the product dictionaries to
// instantiate per product type. Each returns root::persist::DictionaryEntry values for a
// root::persist::Dictionary. The framework stores Wrapper, Ptr, PtrVector and Assns at class
// version 10:
//   art::Wrapper<T>  base art::EDProduct, then "present" (bool) and "obj" (the product)
//   art::Ptr<T>      "productID" (unsigned int) and "key" (unsigned long long), never the address
//   art::PtrVector<T> "ptrs_", a std::vector<art::Ptr<T> >
//   art::Assns<L,R,void> "pairs_", a std::vector<std::pair<art::Ptr<L>,art::Ptr<R> > >

#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/EDProduct.h"
#include "canvas/Persistency/Common/EDProductGetter.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Persistency/Common/PtrVector.h"
#include "canvas/Persistency/Common/Wrapper.h"
#include "root/ReadBuffer.h"
#include "root/WriteBuffer.h"
#include "root/persist/Dictionary.h"
#include "root/persist/ObjectStreamer.h"

#include <string>
#include <vector>

namespace art::root_io {

/// Class version of every framework template stored.
constexpr short kFrameworkClassVersion = 10;

/// `templateName<argument>` spelled as the registry spells it ("X<Y<Z> >" with a blank between
/// closing brackets).
std::string TemplateSpelling(const std::string& templateName, const std::string& argument);

/// art::Wrapper<T> of the product type registered as `productType`.
template <class T> root::persist::DictionaryEntry Wrapper(const std::string& productType) {
  using W = art::Wrapper<T>;
  auto description =
      root::persist::Class<W>(TemplateSpelling("art::Wrapper", productType), kFrameworkClassVersion)
          .template BaseClass<art::EDProduct>("art::EDProduct")
          .Property("value_type", productType)
          .Entry();
  W sample;
  const auto offset =
      reinterpret_cast<const char*>(&sample.fill()) - reinterpret_cast<const char*>(&sample);
  description.description->AddDataMember(TDataMember(
      "obj", productType, static_cast<std::size_t>(offset), {}, TDataMember::EAccess::kPrivate));
  root::persist::CustomStreamer custom;
  custom.bases = {"art::EDProduct"};
  custom.members = {{"present", "bool"}, {"obj", productType}};
  custom.write = [productType](root::persist::ObjectStreamer& streamer, root::WriteBuffer& buffer,
                               const void* object) {
    const auto& wrapper = *static_cast<const W*>(object);
    streamer.WriteValue(buffer, "art::EDProduct", object);
    buffer.WriteUChar(wrapper.isPresent() ? 1 : 0);
    const T empty{};
    const T* product = wrapper.product();
    streamer.WriteValue(buffer, productType, product != nullptr ? product : &empty);
  };
  custom.read = [productType](root::persist::ObjectStreamer& streamer, root::ReadBuffer& buffer,
                              void* object) {
    auto& wrapper = *static_cast<W*>(object);
    streamer.ReadValue(buffer, "art::EDProduct", object);
    const bool present = buffer.ReadUChar() != 0;
    if (present) {
      streamer.ReadValue(buffer, productType, &wrapper.fill());
    } else {
      T ignored{};
      streamer.ReadValue(buffer, productType, &ignored);
    }
  };
  description.access->custom = std::move(custom);
  return description;
}

/// art::Ptr<T> to elements of the type registered as `valueType`. Read back, a Ptr resolves
/// through the principal the reader passes as the streamer's read context.
template <class T> root::persist::DictionaryEntry Ptr(const std::string& valueType) {
  using P = art::Ptr<T>;
  auto entry =
      root::persist::Class<P>(TemplateSpelling("art::Ptr", valueType), kFrameworkClassVersion)
          .Property("value_type", valueType)
          .Entry();
  root::persist::CustomStreamer custom;
  custom.members = {{"productID", "unsigned int"}, {"key", "unsigned long long"}};
  custom.write = [](root::persist::ObjectStreamer&, root::WriteBuffer& buffer, const void* object) {
    const auto& ptr = *static_cast<const P*>(object);
    buffer.WriteUInt(ptr.id().value());
    buffer.WriteULong64(ptr.key());
  };
  custom.read = [](root::persist::ObjectStreamer& streamer, root::ReadBuffer& buffer,
                   void* object) {
    const art::ProductID id(buffer.ReadUInt());
    const std::uint64_t key = buffer.ReadULong64();
    auto& ptr = *static_cast<P*>(object);
    if (!id.isValid()) {
      ptr = P();
      return;
    }
    ptr = P(id, static_cast<typename P::key_type>(key),
            static_cast<const art::EDProductGetter*>(streamer.ReadContext()));
  };
  entry.access->custom = std::move(custom);
  return entry;
}

/// art::PtrVector<T> and the std::vector<art::Ptr<T> > it is stored as (the Ptr itself is
/// registered with Ptr<T>).
template <class T>
void AddPtrVector(std::vector<root::persist::DictionaryEntry>& all, const std::string& valueType) {
  using V = art::PtrVector<T>;
  const std::string ptrName = TemplateSpelling("art::Ptr", valueType);
  const std::string listName = TemplateSpelling("std::vector", ptrName);
  auto entry =
      root::persist::Class<V>(TemplateSpelling("art::PtrVector", valueType), kFrameworkClassVersion)
          .Property("value_type", ptrName)
          .Entry();
  root::persist::CustomStreamer custom;
  custom.members = {{"ptrs_", listName}};
  custom.write = [listName](root::persist::ObjectStreamer& streamer, root::WriteBuffer& buffer,
                            const void* object) {
    const auto& ptrs = *static_cast<const V*>(object);
    const std::vector<art::Ptr<T>> list(ptrs.begin(), ptrs.end());
    streamer.WriteValue(buffer, listName, &list);
  };
  custom.read = [listName](root::persist::ObjectStreamer& streamer, root::ReadBuffer& buffer,
                           void* object) {
    std::vector<art::Ptr<T>> list;
    streamer.ReadValue(buffer, listName, &list);
    auto& ptrs = *static_cast<V*>(object);
    ptrs.clear();
    ptrs.reserve(list.size());
    for (const auto& ptr : list)
      ptrs.push_back(ptr);
  };
  entry.access->custom = std::move(custom);
  all.push_back(std::move(entry));
  all.push_back(root::persist::Vector<std::vector<art::Ptr<T>>>(listName, ptrName));
}

namespace detail {
/// Reaches the protected list of pairs of an association.
template <class L, class R> struct AssnsPairs : art::Assns<L, R, void> {
  static constexpr auto Member() { return &AssnsPairs::pairs_; }
};
} // namespace detail

/// What an association of L with R (registered as `left` and `right`) is stored as: the
/// association, its product wrapper, the pair of Ptrs, the list of such pairs and the pair of L
/// and R. The Ptrs themselves are registered with Ptr<L>, Ptr<R>.
template <class L, class R>
void AddAssociation(std::vector<root::persist::DictionaryEntry>& all, const std::string& left,
                    const std::string& right) {
  const std::string leftPtr = TemplateSpelling("art::Ptr", left);
  const std::string rightPtr = TemplateSpelling("art::Ptr", right);
  const std::string ptrPair = "std::pair<" + leftPtr + "," + rightPtr + " >";
  const std::string pairList = TemplateSpelling("std::vector", ptrPair);
  const std::string assns = "art::Assns<" + left + "," + right + ",void>";
  using A = art::Assns<L, R, void>;
  all.push_back(root::persist::Class<A>(assns, kFrameworkClassVersion)
                    .Member("pairs_", detail::AssnsPairs<L, R>::Member(), pairList,
                            TDataMember::EAccess::kProtected)
                    .Entry());
  all.push_back(Wrapper<A>(assns));
  all.push_back(root::persist::Pair<art::Ptr<L>, art::Ptr<R>>(ptrPair, leftPtr, rightPtr));
  all.push_back(
      root::persist::Vector<std::vector<std::pair<art::Ptr<L>, art::Ptr<R>>>>(pairList, ptrPair));
  all.push_back(root::persist::Pair<L, R>("std::pair<" + left + "," + right + ">", left, right));
}

/// The association of L with R in both directions.
template <class L, class R>
void AddAssociations(std::vector<root::persist::DictionaryEntry>& all, const std::string& left,
                     const std::string& right) {
  AddAssociation<L, R>(all, left, right);
  AddAssociation<R, L>(all, right, left);
}

} // namespace art::root_io
