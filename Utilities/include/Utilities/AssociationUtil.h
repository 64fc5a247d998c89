#pragma once

#include "art/Framework/Principal/Event.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Persistency/Common/PtrVector.h"
#include "canvas/Utilities/Exception.h"
#include "canvas/Utilities/TypeName.h"
#include "cetlib_except/exception.h"
#include "messagefacility/MessageLogger/MessageLogger.h"

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace util {

namespace detail {
/// The Ptr to element `index` (default: the last) of the module's own output collection
/// `products`, put later under `instance`. An element the collection does not hold is a
/// LogicError: its Ptr would be null or dangling.
template <class T>
art::Ptr<T> OwnOutputPtr(const art::Event& evt, const std::vector<T>& products,
                         const std::string& instance, std::size_t index) {
  const bool last = index == std::numeric_limits<std::size_t>::max();
  if (last)
    index = products.size() - 1;
  if (products.empty() || index >= products.size()) {
    art::Exception error(art::errors::LogicError);
    if (last)
      error << "no last element";
    else
      error << "no element " << index;
    error << " in the module's collection of size " << products.size() << " of "
          << art::typeName<T>() << " (instance \"" << instance << "\")\n";
    throw error;
  }
  const art::ProductID id = evt.getProductID<std::vector<T>>(instance);
  return art::Ptr<T>(id, index, evt.productGetter(id));
}

/// Logs that an association could not be made.
inline void WarnAssociationFailed(const cet::exception& e) {
  mf::LogWarning("AssociationUtil") << "unable to create requested "
                                    << "art:Assns, exception thrown: " << e.what();
}
} // namespace detail

/// Associates element `index` (default: the last) of the module's collection `products` (to be
/// put under `productInstance`) with `partner`. When the framework refuses, or the collection
/// holds no such element, adds nothing, logs a warning under "AssociationUtil" and returns
/// false; the caller goes on.
template <class Producer, class T, class U>
bool CreateAssn(const Producer& /*producer*/, art::Event& evt, const std::vector<T>& products,
                const art::Ptr<U>& partner, art::Assns<T, U>& assns,
                const std::string& productInstance = std::string(),
                std::size_t index = std::numeric_limits<std::size_t>::max()) {
  try {
    assns.addSingle(detail::OwnOutputPtr(evt, products, productInstance, index), partner);
  } catch (const cet::exception& e) {
    detail::WarnAssociationFailed(e);
    return false;
  }
  return true;
}

/// As above with one association entry per partner.
template <class Producer, class T, class U>
bool CreateAssn(const Producer& /*producer*/, art::Event& evt, const std::vector<T>& products,
                const art::PtrVector<U>& partners, art::Assns<T, U>& assns,
                const std::string& productInstance = std::string(),
                std::size_t index = std::numeric_limits<std::size_t>::max()) {
  try {
    const art::Ptr<T> own = detail::OwnOutputPtr(evt, products, productInstance, index);
    for (const auto& partner : partners)
      assns.addSingle(own, partner);
  } catch (const cet::exception& e) {
    detail::WarnAssociationFailed(e);
    return false;
  }
  return true;
}

/// As above with one association entry per partner of a plain list of Ptrs.
template <class Producer, class T, class U>
bool CreateAssn(const Producer& /*producer*/, art::Event& evt, const std::vector<T>& products,
                const std::vector<art::Ptr<U>>& partners, art::Assns<T, U>& assns,
                const std::string& productInstance = std::string(),
                std::size_t index = std::numeric_limits<std::size_t>::max()) {
  try {
    const art::Ptr<T> own = detail::OwnOutputPtr(evt, products, productInstance, index);
    for (const auto& partner : partners)
      assns.addSingle(own, partner);
  } catch (const cet::exception& e) {
    detail::WarnAssociationFailed(e);
    return false;
  }
  return true;
}

} // namespace util
