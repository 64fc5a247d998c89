/*
 * Keeps one process-wide list of ClassAccess entries keyed by class name, guarded by a mutex. A
 * ClassAccessRegistrar adds its entry when constructed and removes that same entry, by pointer,
 * when destroyed, so the registrar's lifetime bounds the entry. Find returns the entry added last
 * for a name.
 */
#include "root/persist/ClassAccess.h"

#include <algorithm>
#include <mutex>

namespace root::persist {

// Entries stay in insertion order, and several of them may share one class name.
struct ClassAccessTable::Impl {
  mutable std::mutex mutex;
  std::vector<std::pair<std::string, std::unique_ptr<ClassAccess>>> entries;
};

ClassAccessTable& ClassAccessTable::Instance() {
  // Never destroyed: dictionaries unregister from their static destructors in any order.
  static auto* table = new ClassAccessTable();
  return *table;
}

ClassAccessTable::Impl& ClassAccessTable::impl() const {
  // Never destroyed, like the table itself, so registrars whose destructors run at exit still
  // reach a live mutex and list.
  static auto* state = new Impl();
  return *state;
}

const ClassAccess* ClassAccessTable::Add(std::string className,
                                         std::unique_ptr<ClassAccess> access) {
  Impl& state = impl();
  std::lock_guard lock(state.mutex);
  state.entries.emplace_back(std::move(className), std::move(access));
  // The table keeps ownership; callers get a pointer that stays valid until Remove is called with
  // it.
  return state.entries.back().second.get();
}

void ClassAccessTable::Remove(const ClassAccess* access) {
  Impl& state = impl();
  std::lock_guard lock(state.mutex);
  auto found = std::find_if(state.entries.begin(), state.entries.end(),
                            [access](const auto& entry) { return entry.second.get() == access; });
  // A pointer that is not in the list is ignored, so a second removal of the same entry does
  // nothing.
  if (found != state.entries.end())
    state.entries.erase(found);
}

const ClassAccess* ClassAccessTable::Find(std::string_view className) const {
  Impl& state = impl();
  std::lock_guard lock(state.mutex);
  // Searches from the back, so the most recent registration of a name shadows earlier ones until
  // it is removed.
  for (auto entry = state.entries.rbegin(); entry != state.entries.rend(); ++entry) {
    if (entry->first == className)
      return entry->second.get();
  }
  return nullptr;
}

ClassAccessRegistrar::ClassAccessRegistrar(std::string className,
                                           std::unique_ptr<ClassAccess> access)
    : fAccess(ClassAccessTable::Instance().Add(std::move(className), std::move(access))) {}

ClassAccessRegistrar::~ClassAccessRegistrar() {
  ClassAccessTable::Instance().Remove(fAccess);
}

} // namespace root::persist
