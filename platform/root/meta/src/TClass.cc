/*
 * Holds one class description and checks its inputs as it is built. Setters append or overwrite
 * and return *this so calls chain; they throw std::invalid_argument for an empty name, a repeated
 * or out-of-range member, or a factory with only one function. Lookup by name goes through the
 * process-wide TClassTable, and asks its resolver only when the caller allows loading. New and
 * Destructor forward to the stored factory functions.
 */
#include "TClass.h"

#include "TClassTable.h"

#include <stdexcept>
#include <utility>

TClass::TClass(std::string name, std::size_t size, short version)
    : fName(std::move(name)), fSize(size), fVersion(version) {
  if (fName.empty()) {
    throw std::invalid_argument("TClass: a class needs a name");
  }
}

// Aliases are not checked for repeats; TClassTable::GetClass matches a lookup against them as well
// as against the name.
TClass& TClass::AddAlias(std::string alias) {
  fAliases.push_back(std::move(alias));
  return *this;
}

TClass& TClass::AddBase(TBaseClass base) {
  fBases.push_back(std::move(base));
  return *this;
}

TClass& TClass::AddDataMember(TDataMember member) {
  // Only the start offset is compared with the size: in a 24-byte class, offsets 0 to 23 pass and
  // 24 throws.
  if (GetDataMember(member.GetName()) != nullptr) {
    throw std::invalid_argument("TClass '" + fName + "': data member '" + member.GetName() +
                                "' is declared twice");
  }
  if (member.GetOffset() >= fSize) {
    throw std::invalid_argument("TClass '" + fName + "': data member '" + member.GetName() +
                                "' at offset " + std::to_string(member.GetOffset()) +
                                " lies outside the object of " + std::to_string(fSize) + " bytes");
  }
  fMembers.push_back(std::move(member));
  return *this;
}

TClass& TClass::SetFactory(NewFunction create, DeleteFunction destroy) {
  // Both set or both empty; passing two empty functions clears the factory.
  if (static_cast<bool>(create) != static_cast<bool>(destroy)) {
    throw std::invalid_argument("TClass '" + fName + "': a factory needs both New and Delete");
  }
  fNew = std::move(create);
  fDelete = std::move(destroy);
  return *this;
}

TClass& TClass::SetProperty(std::string key, std::string value) {
  fProperties[std::move(key)] = std::move(value);
  return *this;
}

const TClass* TClass::GetClass(std::string_view name, bool load) {
  TClassTable& table = TClassTable::Instance();
  const TClass* found = table.GetClass(name);
  // The second lookup runs only when loading is allowed, the class was missing and the resolver
  // reports that it loaded a library.
  if (found == nullptr && load && table.Resolve(name)) {
    found = table.GetClass(name);
  }
  return found;
}

const TDataMember* TClass::GetDataMember(std::string_view name) const {
  for (const auto& member : fMembers) {
    if (member.GetName() == name) {
      return &member;
    }
  }
  return nullptr;
}

std::optional<std::string> TClass::GetProperty(std::string_view key) const {
  auto found = fProperties.find(key);
  if (found == fProperties.end()) {
    return std::nullopt;
  }
  return found->second;
}

void* TClass::New() const {
  if (!fNew) {
    throw std::logic_error("TClass '" + fName + "' has no factory: cannot create an object");
  }
  return fNew();
}

void TClass::Destructor(void* object) const {
  // A null object is a no-op, even for a class without a factory.
  if (object == nullptr) {
    return;
  }
  if (!fDelete) {
    throw std::logic_error("TClass '" + fName + "' has no factory: cannot destroy an object");
  }
  fDelete(object);
}
