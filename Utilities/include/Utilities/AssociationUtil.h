#pragma once

#include "art/Framework/Principal/Event.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Persistency/Common/PtrVector.h"
#include "cetlib_except/exception.h"
#include "messagefacility/MessageLogger/MessageLogger.h"

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace util {

  namespace detail {
    /// The Ptr to element `index` (default: the last) of the module's own output collection
    /// `products`, put later under `instance`.
    template <class T>
    art::Ptr<T> OwnOutputPtr(const art::Event& evt, const std::vector<T>& products,
                             const std::string& instance, std::size_t index)
    {
      if (index == std::numeric_limits<std::size_t>::max()) index = products.size() - 1;
      const art::ProductID id = evt.getProductID<std::vector<T>>(instance);
      return art::Ptr<T>(id, index, evt.productGetter(id));
    }

    /// Logs that an association could not be made.
    inline void WarnAssociationFailed(const cet::exception& e)
    {
      mf::LogWarning("AssociationUtil")
        << "unable to create requested " << "art:Assns, exception thrown: " << e.what();
    }
  } // namespace detail

  /// Associates element `index` (default: the last) of the module's collection `products` (to be
  /// put under `productInstance`) with `partner`. When the framework refuses, logs a warning
  /// under "AssociationUtil" and returns false; the caller goes on.
  template <class Producer, class T, class U>
  bool CreateAssn(const Producer& /*producer*/, art::Event& evt, const std::vector<T>& products,
                  const art::Ptr<U>& partner, art::Assns<T, U>& assns,
                  const std::string& productInstance = std::string(),
                  std::size_t index = std::numeric_limits<std::size_t>::max())
  {
    try {
      assns.addSingle(detail::OwnOutputPtr(evt, products, productInstance, index), partner);
    }
    catch (const cet::exception& e) {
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
                  std::size_t index = std::numeric_limits<std::size_t>::max())
  {
    try {
      const art::Ptr<T> own = detail::OwnOutputPtr(evt, products, productInstance, index);
      for (const auto& partner : partners) assns.addSingle(own, partner);
    }
    catch (const cet::exception& e) {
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
                  std::size_t index = std::numeric_limits<std::size_t>::max())
  {
    try {
      const art::Ptr<T> own = detail::OwnOutputPtr(evt, products, productInstance, index);
      for (const auto& partner : partners) assns.addSingle(own, partner);
    }
    catch (const cet::exception& e) {
      detail::WarnAssociationFailed(e);
      return false;
    }
    return true;
  }

} // namespace util
