#pragma once

#include "TBaseClass.h"
#include "TDataMember.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The registry's description of one class, by explicit name (never derived from typeid): name,
/// aliases, size, class version, direct bases with offsets, data members in declaration order,
/// a factory and a string map of properties. Built once, then read-only; registered in
/// TClassTable, usually through a TClassRegistrar.
class TClass {
public:
  /// Makes an object of the class with its default constructor; the caller owns it.
  using NewFunction = std::function<void*()>;
  /// Destroys an object made by the NewFunction.
  using DeleteFunction = std::function<void(void*)>;

  /// Class `name` of `size` bytes and class `version` (>= 1 for classes written member-wise).
  TClass(std::string name, std::size_t size, short version);

  /// Adds an alias under which lookups also find the class (e.g. a typedef's name).
  TClass& AddAlias(std::string alias);
  /// Adds a direct base class, in declaration order.
  TClass& AddBase(TBaseClass base);
  /// Adds a data member, in declaration order; throws std::invalid_argument for a duplicate name
  /// or a member that does not fit inside the object.
  TClass& AddDataMember(TDataMember member);
  /// Sets the factory; both or neither.
  TClass& SetFactory(NewFunction create, DeleteFunction destroy);
  /// Sets property `key` (e.g. "compression") to `value`.
  TClass& SetProperty(std::string key, std::string value);

  /// Looks a class up in the process-wide registry by name or alias. When it is unknown and
  /// `load` is true, the registry's resolver is asked to load its dictionary first; null when it
  /// stays unknown.
  static const TClass* GetClass(std::string_view name, bool load = true);

  /// Registered name.
  const std::string& GetName() const { return fName; }
  /// Aliases.
  const std::vector<std::string>& GetAliases() const { return fAliases; }
  /// Size of an object in bytes.
  std::size_t Size() const { return fSize; }
  /// Class version.
  short GetClassVersion() const { return fVersion; }
  /// Direct bases in declaration order.
  const std::vector<TBaseClass>& GetListOfBases() const { return fBases; }
  /// Data members in declaration order.
  const std::vector<TDataMember>& GetListOfDataMembers() const { return fMembers; }
  /// The data member called `name`, or null.
  const TDataMember* GetDataMember(std::string_view name) const;
  /// Value of property `key`, or nothing.
  std::optional<std::string> GetProperty(std::string_view key) const;
  /// All properties.
  const std::map<std::string, std::string, std::less<>>& GetProperties() const {
    return fProperties;
  }

  /// Whether the class has a factory.
  bool HasFactory() const { return static_cast<bool>(fNew); }
  /// A new default-constructed object owned by the caller (release it with Destructor); throws
  /// std::logic_error when the class has no factory.
  void* New() const;
  /// Destroys an object made by New(); a null pointer is ignored.
  void Destructor(void* object) const;

private:
  std::string fName;
  std::vector<std::string> fAliases;
  std::size_t fSize;
  short fVersion;
  std::vector<TBaseClass> fBases;
  std::vector<TDataMember> fMembers;
  NewFunction fNew;
  DeleteFunction fDelete;
  std::map<std::string, std::string, std::less<>> fProperties;
};
