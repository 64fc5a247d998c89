/*
 * One mutex guards the resolver and the owned descriptions, which are kept in registration order.
 * Lookups scan newest first, removal matches by pointer identity, and the resolver is called on a
 * copy taken under the lock.
 */
#include "TClassTable.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

TClassTable& TClassTable::Instance() {
  // Deliberately never destroyed: libraries may unregister during process exit, after the
  // static objects of this library would have been destroyed.
  static TClassTable* const table = new TClassTable;
  return *table;
}

const TClass* TClassTable::Add(std::unique_ptr<TClass> description) {
  if (!description) {
    throw std::invalid_argument("TClassTable::Add: null class description");
  }
  std::lock_guard lock(fMutex);
  // The description object itself never moves when the vector grows, so the returned pointer stays
  // valid until Remove.
  fClasses.push_back(std::move(description));
  return fClasses.back().get();
}

void TClassTable::Remove(const TClass* description) {
  std::lock_guard lock(fMutex);
  // Removing the newer of two same-named registrations lets the older one answer again.
  std::erase_if(fClasses, [description](const auto& entry) { return entry.get() == description; });
}

const TClass* TClassTable::GetClass(std::string_view name) const {
  std::lock_guard lock(fMutex);
  // Newest first, so that a later registration of the same name answers.
  for (auto entry = fClasses.rbegin(); entry != fClasses.rend(); ++entry) {
    const TClass& description = **entry;
    if (description.GetName() == name) {
      return &description;
    }
    const auto& aliases = description.GetAliases();
    if (std::find(aliases.begin(), aliases.end(), name) != aliases.end()) {
      return &description;
    }
  }
  return nullptr;
}

std::vector<std::string> TClassTable::GetClassNames() const {
  std::lock_guard lock(fMutex);
  std::vector<std::string> names;
  for (const auto& entry : fClasses) {
    // A repeated name keeps its first position; each check is a linear scan.
    if (std::find(names.begin(), names.end(), entry->GetName()) == names.end()) {
      names.push_back(entry->GetName());
    }
  }
  return names;
}

void TClassTable::SetResolver(Resolver resolver) {
  std::lock_guard lock(fMutex);
  fResolver = std::move(resolver);
}

bool TClassTable::Resolve(std::string_view name) const {
  Resolver resolver;
  {
    std::lock_guard lock(fMutex);
    resolver = fResolver;
  }
  // Called without the lock: the resolver may load libraries whose registrars call Add, which
  // would deadlock on the non-recursive mutex.
  return resolver && resolver(name);
}
