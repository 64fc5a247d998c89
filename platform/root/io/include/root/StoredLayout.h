#pragma once

#include "root/StreamerElement.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace root {

class ReadBuffer;
struct StreamerInfo;

/// The values of one basic member read through a StreamerInfo element: a number, or the elements
/// of a fixed or `[count]` array, as stored (integers exactly, reals as doubles).
class StoredValues {
public:
  StoredValues() = default;
  /// One integer (read as unsigned when `isUnsigned`).
  StoredValues(std::int64_t value, bool isUnsigned)
      : fInteger(value), fSize(1), fUnsigned(isUnsigned) {}
  /// One real.
  explicit StoredValues(double value) : fReal(value), fSize(1), fIsReal(true) {}
  StoredValues(std::vector<std::int64_t> integers, bool isUnsigned)
      : fIntegers(std::move(integers)), fSize(fIntegers.size()), fUnsigned(isUnsigned),
        fArray(true) {}
  explicit StoredValues(std::vector<double> reals)
      : fReals(std::move(reals)), fSize(fReals.size()), fIsReal(true), fArray(true) {}

  std::size_t Size() const { return fSize; }
  bool IsReal() const { return fIsReal; }
  /// Element `index` (0 when there is none) converted to T.
  template <class T> T As(std::size_t index = 0) const {
    static_assert(std::is_arithmetic_v<T>);
    if (index >= fSize)
      return T{};
    if (fIsReal)
      return static_cast<T>(fArray ? fReals[index] : fReal);
    const std::int64_t value = fArray ? fIntegers[index] : fInteger;
    if (fUnsigned)
      return static_cast<T>(static_cast<std::uint64_t>(value));
    return static_cast<T>(value);
  }
  /// Every element converted to T.
  template <class T> std::vector<T> AsVector() const {
    std::vector<T> values(Size());
    for (std::size_t i = 0; i < values.size(); ++i)
      values[i] = As<T>(i);
    return values;
  }

private:
  std::int64_t fInteger = 0; // a single value is kept here, without an allocation
  double fReal = 0;
  std::vector<std::int64_t> fIntegers;
  std::vector<double> fReals;
  std::size_t fSize = 0;
  bool fIsReal = false;
  bool fUnsigned = false;
  bool fArray = false;
};

namespace detail {

/// How the members of one class are taken from a record read through a StreamerInfo: by
/// member (or base class) name, an assignment of basic values or a reader of a record of its own.
struct StoredMember {
  std::function<void(void* object, const StoredValues& values)> assign;
  /// Record members: the type name the file must record for the member (for a base, its class).
  std::string typeName;
  std::function<void(void* object, ReadBuffer& buffer, const StreamerElement& element)> read;
};

/// How a StreamerInfo's elements map onto the members of one layout, worked out once per stored
/// class version and kept (thread-safe).
class StoredPlans {
public:
  StoredPlans();
  ~StoredPlans();
  /// A copy starts without plans (a layout is copied while it is built).
  StoredPlans(const StoredPlans&);
  StoredPlans& operator=(const StoredPlans&) = delete;

  struct Plan;
  /// The plan of `info` for `members`.
  std::shared_ptr<const Plan>
  For(const StreamerInfo& info,
      const std::map<std::string, StoredMember, std::less<>>& members) const;

private:
  struct Cache;
  std::unique_ptr<Cache> fCache;
};

/// Reads the members of a record of `className`, stored with class version `version` (the
/// record's header is read), as the file's StreamerInfo of that version lists them: members
/// with an entry in `members` go to `object`, the others are read past by their stored size
/// (trailing ones are left to the record's byte count). Members the file lacks keep their
/// values. Throws root::IOError ("<className> class version <version> is not supported") when
/// the file has no StreamerInfo of that version, or when a member cannot be read past.
void ReadStoredMembers(ReadBuffer& buffer, const char* className, int version,
                       const std::map<std::string, StoredMember, std::less<>>& members,
                       const StoredPlans& plans, void* object);

} // namespace detail

/// True when a record of a class must be read through the file's StreamerInfo: its version has
/// no built-in layout (`builtIn` false), or the file was asked to read everything that way
/// (TFile::SetReadThroughStreamerInfo).
bool ReadsThroughStreamerInfo(const ReadBuffer& buffer, bool builtIn);

/// The members of class T as records read through a StreamerInfo fill them: for the versions of
/// the class that have no built-in layout (older files), and to check one way against the other.
/// Built once per class:
///
///   static const root::StoredLayout<TAttLine> layout = root::StoredLayout<TAttLine>()
///       .Number("fLineColor", &TAttLine::fLineColor) ...;
///   layout.ReadMembers(buffer, *this, "TAttLine", version);
///
/// Members are matched by name and kind: a basic member is converted to the member's type (an int
/// stored where a short is now, a float where a double is); a record member must have the type
/// name given.
template <class T> class StoredLayout {
public:
  /// A basic member stored into `member` (converted to its type).
  template <class M> StoredLayout& Number(std::string name, M T::*member) {
    static_assert(std::is_arithmetic_v<M>);
    return Values(std::move(name), [member](T& object, const StoredValues& values) {
      if (values.Size() > 0)
        object.*member = values.template As<M>();
    });
  }
  /// A basic member (a number or an array) handed to `assign`.
  StoredLayout& Values(std::string name, std::function<void(T&, const StoredValues&)> assign) {
    detail::StoredMember& entry = fMembers[std::move(name)];
    entry.assign = [assign = std::move(assign)](void* object, const StoredValues& values) {
      assign(*static_cast<T*>(object), values);
    };
    return *this;
  }
  /// A base class (`name` = its class name) or a member stored as a record of its own (an object,
  /// a TString, a TArray, a pointer) of type `typeName`, read by `read`.
  StoredLayout& Record(std::string name, std::string typeName,
                       std::function<void(T&, ReadBuffer&, const StreamerElement&)> read) {
    detail::StoredMember& entry = fMembers[std::move(name)];
    entry.typeName = std::move(typeName);
    entry.read = [read = std::move(read)](void* object, ReadBuffer& buffer,
                                          const StreamerElement& element) {
      read(*static_cast<T*>(object), buffer, element);
    };
    return *this;
  }
  /// A base class read by `read`.
  StoredLayout& Base(const std::string& className, std::function<void(T&, ReadBuffer&)> read) {
    return Record(className, className,
                  [read = std::move(read)](T& object, ReadBuffer& buffer, const StreamerElement&) {
                    read(object, buffer);
                  });
  }

  /// Reads the members of a record of `className` stored at class version `version` into
  /// `object` (see detail::ReadStoredMembers).
  void ReadMembers(ReadBuffer& buffer, T& object, const char* className, int version) const {
    detail::ReadStoredMembers(buffer, className, version, fMembers, fPlans, &object);
  }

private:
  std::map<std::string, detail::StoredMember, std::less<>> fMembers;
  detail::StoredPlans fPlans;
};

} // namespace root
