#pragma once

#include "art/Framework/Services/Registry/ServiceScope.h"

#include <memory>
#include <typeindex>
#include <typeinfo>

namespace fhicl {
class ParameterSet;
}

namespace art {

class ActivityRegistry;

namespace detail {

/// Type-erased owner of one service instance (shared ownership).
class ServiceWrapperBase {
public:
  virtual ~ServiceWrapperBase() = default;
  /// The service object.
  virtual void* address() const noexcept = 0;
  virtual std::type_index type() const noexcept = 0;
};

/// Owner of a service of type T.
template <class T> class ServiceWrapper : public ServiceWrapperBase {
public:
  explicit ServiceWrapper(std::shared_ptr<T> service) : service_{std::move(service)} {}
  void* address() const noexcept override { return service_.get(); }
  std::type_index type() const noexcept override { return typeid(T); }
  std::shared_ptr<T> const& service() const noexcept { return service_; }

private:
  std::shared_ptr<T> service_;
};

/// What a service plug-in's create_service_helper returns: knows the service's type and scope
/// and makes it.
class ServiceHelperBase {
public:
  virtual ~ServiceHelperBase() = default;
  /// Builds the service from its parameter set and the activity registry.
  virtual std::unique_ptr<ServiceWrapperBase> make(fhicl::ParameterSet const& pset,
                                                   ActivityRegistry& activities) const = 0;
  virtual std::type_index get_typeid() const noexcept = 0;
  virtual ServiceScope scope() const noexcept = 0;
  /// Whether the service implements an interface (never, here).
  virtual bool is_interface_impl() const noexcept { return false; }
};

/// The helper of service class T, constructed as T(pset, activities).
template <class T> class ServiceHelper : public ServiceHelperBase {
public:
  std::unique_ptr<ServiceWrapperBase> make(fhicl::ParameterSet const& pset,
                                           ActivityRegistry& activities) const override {
    auto service = std::make_shared<T>(pset, activities);
    return std::make_unique<ServiceWrapper<T>>(std::move(service));
  }
  std::type_index get_typeid() const noexcept override { return typeid(T); }
  ServiceScope scope() const noexcept override { return ServiceScope::LEGACY; }
};

} // namespace detail
} // namespace art
