#pragma once

#include "art/Framework/Principal/Handle.h"
#include "art/Framework/Principal/Principal.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/Wrapper.h"
#include "canvas/Persistency/Provenance/ModuleDescription.h"
#include "canvas/Utilities/InputTag.h"
#include "canvas/Utilities/TypeName.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace art {

/// What Event, SubRun and Run share: product lookup and put, on behalf of one module.
class DataViewImpl {
public:
  /// Finds the product of type T with the tag's label and instance (and process, if given; else
  /// the latest process). Returns false and fills `result` with a failed handle when absent.
  template <class T> bool getByLabel(InputTag const& tag, Handle<T>& result) const;
  template <class T>
  bool getByLabel(std::string const& label, std::string const& instance, Handle<T>& result) const {
    return getByLabel(InputTag{label, instance}, result);
  }
  /// As getByLabel, but throws ProductNotFound when absent.
  template <class T> ValidHandle<T> getValidHandle(InputTag const& tag) const {
    Handle<T> handle;
    getByLabel(tag, handle);
    return ValidHandle<T>{handle};
  }
  /// Every product of type T, in registration order.
  template <class T> void getManyByType(std::vector<Handle<T>>& results) const;

  /// Hands a product to the framework. The module must have declared it (produces<T>(instance))
  /// and may put it once. Returns its ProductID.
  template <class T> ProductID put(std::unique_ptr<T>&& product, std::string const& instance = "");

  /// Drops the principal's cached copy of the handle's product (it is read again on the next
  /// lookup) and clears the handle. False when nothing could be dropped.
  template <class T> bool removeCachedProduct(Handle<T>& handle) const;

  /// The ProductID the calling module's declared product of type T and `instance` has (also
  /// before it is put), for making Ptrs into it. ProductRegistrationFailure when undeclared.
  template <class T> ProductID getProductID(std::string const& instance = "") const {
    return declared(typeName<T>(), instance).productID();
  }
  /// The getter through which Ptrs to product `id` resolve (the principal).
  EDProductGetter const* productGetter(ProductID id) const;

  /// The calling module.
  ModuleDescription const& moduleDescription() const noexcept { return module_; }

protected:
  DataViewImpl(Principal& principal, ModuleDescription const& module);
  ~DataViewImpl() = default;
  DataViewImpl(DataViewImpl const&) = delete;
  DataViewImpl& operator=(DataViewImpl const&) = delete;

private:
  struct Found {
    EDProduct const* product{nullptr};
    BranchDescription const* description{nullptr};
  };
  Found find(std::string const& typeName, InputTag const& tag) const;
  std::shared_ptr<art::Exception const> notFound(std::string const& typeName,
                                                 InputTag const& tag) const;
  BranchDescription const& declared(std::string const& typeName, std::string const& instance) const;
  void checkType(EDProduct const& product, std::type_info const& wanted,
                 BranchDescription const& description) const;
  void putProduct(BranchDescription const& description, std::unique_ptr<EDProduct> product);
  void throwNullPut(std::string const& typeName, std::string const& instance) const;
  std::vector<BranchDescription const*> ofType(std::string const& typeName) const;
  bool dropCached(ProductID id) const;

  template <class T> Found findPartner(InputTag const& tag) const;

  Principal& principal_;
  ModuleDescription const& module_;
};

template <class T> DataViewImpl::Found DataViewImpl::findPartner(InputTag const& tag) const {
  if constexpr (detail::IsAssns<T>::value) {
    using Partner = typename T::partner_t;
    Found stored = find(typeName<Partner>(), tag);
    if (stored.product == nullptr)
      return {};
    checkType(*stored.product, typeid(Partner), *stored.description);
    auto const makePartner = [](EDProduct const& product) -> std::unique_ptr<EDProduct> {
      auto const& wrapper = static_cast<Wrapper<Partner> const&>(product);
      return std::make_unique<Wrapper<T>>(std::make_unique<T>(wrapper.product()->swapped()));
    };
    return {principal_.partnerProduct(*stored.description, makePartner), stored.description};
  } else {
    (void)tag;
    return {};
  }
}

template <class T> bool DataViewImpl::getByLabel(InputTag const& tag, Handle<T>& result) const {
  Found found = find(typeName<T>(), tag);
  if (found.product != nullptr)
    checkType(*found.product, typeid(T), *found.description);
  else
    found = findPartner<T>(tag);
  if (found.product == nullptr) {
    result = Handle<T>{notFound(typeName<T>(), tag)};
    return false;
  }
  auto const& wrapper = static_cast<Wrapper<T> const&>(*found.product);
  result =
      Handle<T>{wrapper.product(), found.description, found.description->productID(), &principal_};
  return true;
}

template <class T> void DataViewImpl::getManyByType(std::vector<Handle<T>>& results) const {
  for (BranchDescription const* description : ofType(typeName<T>())) {
    EDProduct const* product = principal_.product(*description);
    if (product == nullptr || !product->isPresent())
      continue;
    checkType(*product, typeid(T), *description);
    auto const& wrapper = static_cast<Wrapper<T> const&>(*product);
    results.emplace_back(wrapper.product(), description, description->productID(), &principal_);
  }
}

template <class T>
ProductID DataViewImpl::put(std::unique_ptr<T>&& product, std::string const& instance) {
  BranchDescription const& description = declared(typeName<T>(), instance);
  if (!product)
    throwNullPut(typeName<T>(), instance);
  putProduct(description, std::make_unique<Wrapper<T>>(std::move(product)));
  return description.productID();
}

template <class T> bool DataViewImpl::removeCachedProduct(Handle<T>& handle) const {
  bool const dropped = handle.isValid() && dropCached(handle.id());
  handle.clear();
  return dropped;
}

} // namespace art
