#pragma once

#include "art/Framework/Services/Registry/ServiceRegistry.h"

namespace art {

/// Access to the job's service of type T (ServiceNotFound when the job has none).
template <class T> class ServiceHandle {
public:
  ServiceHandle() : service_{&ServiceRegistry::instance().get<T>()} {}

  T* operator->() const noexcept { return service_; }
  T& operator*() const noexcept { return *service_; }
  T* get() const noexcept { return service_; }

private:
  T* service_;
};

} // namespace art
