#pragma once

#include "art/Framework/Services/Registry/ActivityRegistry.h"
#include "art/Framework/Services/Registry/detail/ServiceHelper.h"

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace fhicl {
class ParameterSet;
}

namespace art {

/// The job's services, one instance of each, reached by type through ServiceHandle.
///
/// The job runner configures it from the job's `services` table: each entry names a service
/// found as a plug-in of kind `service` or among the services of linked libraries (registered
/// with registerLinkedService). Configured services are made at job start, in the order of the
/// table; a service asked for by another one while that one is being made is made first.
/// Tests and programs can add ready-made instances with add().
class ServiceRegistry {
public:
  /// The process-wide registry.
  static ServiceRegistry& instance();

  /// The signals of the job.
  ActivityRegistry& activityRegistry() noexcept { return activities_; }

  /// The service of type T; made now if configured but not yet made. ServiceNotFound naming the
  /// type when the job has no such service.
  template <class T> T& get() { return *static_cast<T*>(find(typeid(T))); }
  /// Whether a service of type T is present or configured.
  template <class T> bool isAvailable() const { return isKnown(typeid(T)); }
  /// Adds a ready service instance (replacing none: a second one of the same type is a
  /// Configuration error).
  template <class T> void add(std::shared_ptr<T> service) {
    addWrapper(std::make_unique<detail::ServiceWrapper<T>>(std::move(service)));
  }

  /// Configures a service to be made from `helper` with `pset` (under the name `name`).
  void configure(std::string const& name, std::shared_ptr<detail::ServiceHelperBase const> helper,
                 fhicl::ParameterSet const& pset);
  /// Makes every configured service not yet made, in configuration order.
  void makeAll();
  /// Destroys all services (latest made first), forgets the configuration and clears the
  /// signals; the registry is then empty, as at program start.
  void reset();

  /// Registers the helper of a service living in a linked library under `name`, so that a job
  /// can configure it by that name; call from a static initialiser (see
  /// DEFINE_ART_LINKED_SERVICE).
  static void registerLinkedService(std::string const& name,
                                    std::unique_ptr<detail::ServiceHelperBase> helper);
  /// The helper registered under `name` by a linked library, or nullptr.
  static std::shared_ptr<detail::ServiceHelperBase const> linkedService(std::string const& name);

private:
  ServiceRegistry() = default;
  void* find(std::type_index type);
  bool isKnown(std::type_index type) const;
  void addWrapper(std::unique_ptr<detail::ServiceWrapperBase> wrapper);

  struct Configured {
    std::string name;
    std::shared_ptr<detail::ServiceHelperBase const> helper;
    std::unique_ptr<fhicl::ParameterSet> pset;
    bool making{false};
  };

  ActivityRegistry activities_;
  std::map<std::type_index, Configured> configured_;
  std::vector<std::type_index> configurationOrder_;
  std::map<std::type_index, detail::ServiceWrapperBase*> made_;
  std::vector<std::unique_ptr<detail::ServiceWrapperBase>> madeInOrder_;
};

} // namespace art
