/*
 * Keeps the job's services. configure records a helper and parameters for each type, and find
 * makes a service on its first request. makeAll then makes every configured service not yet made,
 * in configuration order. Made services are owned by madeInOrder_ and found by type through made_.
 * Helpers of linked libraries sit in a process-wide map by name, which is also used to name an
 * absent service in errors.
 */
#include "art/Framework/Services/Registry/ServiceRegistry.h"
#include "canvas/Utilities/Exception.h"
#include "detail/PluginIndex.h"
#include "fhiclcpp/ParameterSet.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace art {

namespace {

// Uses the C++ ABI demangler and falls back to the raw name when demangling fails. The demangler's
// buffer is released with free.
std::string demangled(std::type_index type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name{
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free};
  return status == 0 && name ? std::string{name.get()} : std::string{type.name()};
}

std::map<std::string, std::shared_ptr<detail::ServiceHelperBase const>>& linkedServices() {
  // A function-local static, so registrations made while other libraries initialise find the map
  // already built.
  static std::map<std::string, std::shared_ptr<detail::ServiceHelperBase const>> services;
  return services;
}

/// The name under which a job configures the service of this type: a service of a linked
/// library, else a service plug-in of the index (their libraries are loaded to ask them); the
/// class name without its namespace when neither provides it.
std::string configurationKey(std::type_index type, std::string const& className) {
  for (auto const& [name, helper] : linkedServices())
    if (helper->get_typeid() == type)
      return name;
  try {
    // Each plug-in library is loaded and its helper made only to compare types, and the helper is
    // destroyed right away. Any error here leads to the class-name fallback below.
    detail::PluginIndex const& index = detail::PluginIndex::forJob();
    for (std::string const& name : index.names("service")) {
      auto const create = reinterpret_cast<detail::ServiceHelperBase* (*)()>(
          detail::loadSymbol(index.library("service", name), "create_service_helper"));
      if (std::unique_ptr<detail::ServiceHelperBase> const helper{create()};
          helper->get_typeid() == type)
        return name;
    }
  } catch (cet::exception const&) {
    // No readable index or plug-in: fall back on the class name.
  }
  // For example, "art::TFileService" gives "TFileService".
  std::size_t const scope = className.rfind("::");
  return scope == std::string::npos ? className : className.substr(scope + 2);
}

} // namespace

ServiceRegistry& ServiceRegistry::instance() {
  static ServiceRegistry registry;
  return registry;
}

void ServiceRegistry::configure(std::string const& name,
                                std::shared_ptr<detail::ServiceHelperBase const> helper,
                                fhicl::ParameterSet const& pset) {
  std::type_index const type = helper->get_typeid();
  // A type already made, for instance through addWrapper, cannot be configured as well.
  if (configured_.contains(type) || made_.contains(type))
    throw Exception(errors::Configuration)
        << "The service \"" << name << "\" (" << demangled(type) << ") is configured twice\n";
  configured_.emplace(type, Configured{name, std::move(helper),
                                       std::make_unique<fhicl::ParameterSet>(pset), false});
  configurationOrder_.push_back(type);
}

void ServiceRegistry::makeAll() {
  // find returns an already-made service unchanged, so only those not yet requested are made here.
  for (std::type_index const type : configurationOrder_)
    find(type);
}

void ServiceRegistry::reset() {
  // Popping from the back destroys services in reverse order of making, before the lookup map is
  // cleared.
  while (!madeInOrder_.empty())
    madeInOrder_.pop_back();
  made_.clear();
  configured_.clear();
  configurationOrder_.clear();
  activities_ = ActivityRegistry{};
}

void* ServiceRegistry::find(std::type_index type) {
  if (auto const found = made_.find(type); found != made_.end())
    return found->second->address();
  auto const configured = configured_.find(type);
  if (configured == configured_.end()) {
    std::string const className = demangled(type);
    std::string const key = configurationKey(type, className);
    throw Exception(errors::ServiceNotFound)
        << "The service \"" << key << "\" (class " << className
        << ") is not available: the job's services table does not configure it (add services."
        << key << ": { ... } to the job)\n";
  }
  Configured& entry = configured->second;
  // making marks a service whose helper is running. A request for the same type during that time
  // is a cycle and is reported instead of recursing.
  if (entry.making)
    throw Exception(errors::Configuration)
        << "The service \"" << entry.name << "\" needs itself while being made\n";
  entry.making = true;
  std::unique_ptr<detail::ServiceWrapperBase> wrapper;
  try {
    wrapper = entry.helper->make(*entry.pset, activities_);
  } catch (cet::exception const& error) {
    // making is cleared on each failure path, so a later find can try again instead of reporting a
    // cycle.
    entry.making = false;
    throw Exception(errors::Configuration, "Making the service \"" + entry.name + "\" failed\n",
                    error);
  } catch (...) {
    entry.making = false;
    throw;
  }
  entry.making = false;
  void* address = wrapper->address();
  // made_ keeps a raw pointer, while madeInOrder_ owns the wrapper and fixes the order of
  // destruction in reset.
  made_.emplace(type, wrapper.get());
  madeInOrder_.push_back(std::move(wrapper));
  return address;
}

bool ServiceRegistry::isKnown(std::type_index type) const {
  return made_.contains(type) || configured_.contains(type);
}

void ServiceRegistry::addWrapper(std::unique_ptr<detail::ServiceWrapperBase> wrapper) {
  std::type_index const type = wrapper->type();
  // A wrapper is refused both for a type already made and for one only configured.
  if (isKnown(type))
    throw Exception(errors::Configuration)
        << "A service of type " << demangled(type) << " is already present\n";
  made_.emplace(type, wrapper.get());
  madeInOrder_.push_back(std::move(wrapper));
}

void ServiceRegistry::registerLinkedService(std::string const& name,
                                            std::unique_ptr<detail::ServiceHelperBase> helper) {
  // Assigning replaces an earlier helper registered under the same name.
  linkedServices()[name] = std::move(helper);
}

std::shared_ptr<detail::ServiceHelperBase const>
ServiceRegistry::linkedService(std::string const& name) {
  auto const found = linkedServices().find(name);
  return found == linkedServices().end() ? nullptr : found->second;
}

} // namespace art
