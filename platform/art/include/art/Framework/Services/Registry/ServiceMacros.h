#pragma once
// DEFINE_ART_SERVICE(Class) makes a shared library the plug-in of one service: it exports, with C
// linkage, art::detail::ServiceHelperBase* create_service_helper() returning a new helper (owned
// by the caller) that makes Class(pset, activityRegistry), scope LEGACY.
//
// DEFINE_ART_LINKED_SERVICE(Class, "Name") registers a service that lives in an ordinary linked
// library, so that a job can configure it under "Name" (the library must be loaded, e.g. because
// a module links it).
//
// DECLARE_ART_SERVICE(Class, Scope) is accepted for source compatibility and declares nothing.

#include "art/Framework/Services/Registry/ServiceRegistry.h"
#include "art/Framework/Services/Registry/detail/ServiceHelper.h"

#include <memory>

#define DECLARE_ART_SERVICE(klass, scope)

#define DEFINE_ART_SERVICE(klass)                                                                  \
  extern "C" art::detail::ServiceHelperBase* create_service_helper() {                             \
    return std::make_unique<art::detail::ServiceHelper<klass>>().release();                        \
  }

#define ART_LINKED_SERVICE_CONCAT2(a, b) a##b
#define ART_LINKED_SERVICE_CONCAT(a, b) ART_LINKED_SERVICE_CONCAT2(a, b)
#define DEFINE_ART_LINKED_SERVICE(klass, name)                                                     \
  namespace {                                                                                      \
  [[maybe_unused]] bool const ART_LINKED_SERVICE_CONCAT(artLinkedService_, __LINE__) = [] {        \
    art::ServiceRegistry::registerLinkedService(                                                   \
        name, std::make_unique<art::detail::ServiceHelper<klass>>());                              \
    return true;                                                                                   \
  }();                                                                                             \
  }
