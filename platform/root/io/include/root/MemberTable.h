#pragma once

#include "root/ReadBuffer.h"
#include "root/StreamerElement.h"
#include "root/WriteBuffer.h"
#include "root/detail/MemberTableCore.h"

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace root {

namespace detail {

template <class T, class M>
void WriteMember(const void* object, WriteBuffer& out, const MemberEntry& entry) {
  const M& value = static_cast<const T*>(object)->*entry.Kept<M T::*>();
  if constexpr (std::is_floating_point_v<M>)
    WriteNumber(out, entry.element.type, static_cast<double>(value));
  else
    WriteNumber(out, entry.element.type, static_cast<std::int64_t>(value));
}

/// Reads one value stored as S into a member of type M (integers exactly, reals converted).
template <class T, class M, class S>
void ReadMemberAs(void* object, ReadBuffer& in, const MemberEntry& entry) {
  static_cast<T*>(object)->*entry.Kept<M T::*>() = static_cast<M>(in.ReadValue<S>());
}

/// The reader of a member of type M stored as the basic type `code`, as a member of another
/// type stored at an older class version is read.
template <class T, class M> MemberEntry::ReadScalar MemberReader(std::int32_t code) {
  switch (code) {
  case kChar:
    return &ReadMemberAs<T, M, std::int8_t>;
  case kUChar:
  case kBool:
    return &ReadMemberAs<T, M, std::uint8_t>;
  case kShort:
    return &ReadMemberAs<T, M, std::int16_t>;
  case kUShort:
    return &ReadMemberAs<T, M, std::uint16_t>;
  case kInt:
  case kCounter:
    return &ReadMemberAs<T, M, std::int32_t>;
  case kUInt:
  case kBits:
    return &ReadMemberAs<T, M, std::uint32_t>;
  case kFloat:
    return &ReadMemberAs<T, M, float>;
  case kDouble:
    return &ReadMemberAs<T, M, double>;
  case kLong:
  case kLong64:
    return &ReadMemberAs<T, M, std::int64_t>;
  case kULong:
  case kULong64:
    return &ReadMemberAs<T, M, std::uint64_t>;
  default:
    return nullptr;
  }
}

template <class T, class M>
void AssignMember(void* object, const StoredValues& values, const MemberEntry& entry) {
  if (values.Size() > 0)
    static_cast<T*>(object)->*entry.Kept<M T::*>() = values.template As<M>();
}

template <class T, class E>
void AssignVector(void* object, const StoredValues& values, const MemberEntry& entry) {
  static_cast<T*>(object)->*entry.Kept<std::vector<E> T::*>() = values.template AsVector<E>();
}

template <class T, class E>
void WriteFixedValues(const void* object, WriteBuffer& out, const MemberEntry& entry) {
  const std::vector<E>& values = static_cast<const T*>(object)->*entry.Kept<std::vector<E> T::*>();
  const std::int32_t code = entry.element.type - kOffsetL;
  for (std::size_t i = 0; i < static_cast<std::size_t>(entry.element.arrayLength); ++i) {
    const E value = i < values.size() ? values[i] : E{};
    if constexpr (std::is_floating_point_v<E>)
      WriteNumber(out, code, static_cast<double>(value));
    else
      WriteNumber(out, code, static_cast<std::int64_t>(value));
  }
}

template <class T> void WriteText(const void* object, WriteBuffer& out, const MemberEntry& entry) {
  out.WriteTString(static_cast<const T*>(object)->*entry.Kept<std::string T::*>());
}

template <class T, class E>
void WriteArray(const void* object, WriteBuffer& out, const MemberEntry& entry) {
  out.WriteTArray(
      std::span<const E>(static_cast<const T*>(object)->*entry.Kept<std::vector<E> T::*>()));
}

template <class T, class E>
void ReadArray(void* object, ReadBuffer& in, const StreamerElement&, const MemberEntry& entry) {
  static_cast<T*>(object)->*entry.Kept<std::vector<E> T::*>() = in.ReadTArray<E>();
}

template <class T, class B>
void WriteBase(const void* object, WriteBuffer& out, const MemberEntry& entry) {
  entry.base->Write(static_cast<const B*>(static_cast<const T*>(object)), out);
}

template <class T, class B>
void ReadBase(void* object, ReadBuffer& in, const StreamerElement&, const MemberEntry& entry) {
  entry.base->Read(static_cast<B*>(static_cast<T*>(object)), in);
}

template <class T, class M>
void WriteObject(const void* object, WriteBuffer& out, const MemberEntry& entry) {
  entry.base->Write(&(static_cast<const T*>(object)->*entry.Kept<M T::*>()), out);
}

template <class T, class M>
void ReadObject(void* object, ReadBuffer& in, const StreamerElement&, const MemberEntry& entry) {
  entry.base->Read(&(static_cast<T*>(object)->*entry.Kept<M T::*>()), in);
}

template <class T> void WriteObjectBase(const void* object, WriteBuffer& out, const MemberEntry&) {
  static_cast<const T*>(object)->TObject::Streamer(out);
}

template <class T> using UserWrite = void (*)(const T& object, WriteBuffer& out);
template <class T>
using UserRead = void (*)(T& object, ReadBuffer& in, const StreamerElement& element);

template <class T>
void WriteByUser(const void* object, WriteBuffer& out, const MemberEntry& entry) {
  entry.Kept<UserWrite<T>>()(*static_cast<const T*>(object), out);
}

template <class T>
void ReadByUser(void* object, ReadBuffer& in, const StreamerElement& element,
                const MemberEntry& entry) {
  entry.Kept<UserRead<T>>(sizeof(UserWrite<T>))(*static_cast<T*>(object), in, element);
}

template <class T>
void WriteComputed(const void* object, WriteBuffer& out, const MemberEntry& entry) {
  const auto compute = entry.Kept<std::int64_t (*)(const T&)>();
  WriteNumber(out, entry.element.type, compute(*static_cast<const T*>(object)));
}

} // namespace detail

template <class T> class MemberTable;

/// The entries of a member table (see MemberTable), listed in the order of the class's
/// StreamerInfo record:
///
///   root::MemberList<TAttLine>("TAttLine")
///       .Number("fLineColor", &TAttLine::fLineColor)
///       .Number("fLineStyle", &TAttLine::fLineStyle) ...
///
/// Each names an element of the record (a member, or a base by its class name). Basic members
/// are written as the record's type and read from whatever basic type a stored version has
/// (converted); a member stored as a record of its own is read when its stored type name is the
/// built-in record's. Elements a stored version has and no entry reads are read past.
template <class T> class MemberList {
public:
  explicit MemberList(std::string className) : fClassName(std::move(className)) {}

  /// A basic member (number, bool) written as the record's type.
  template <class M> MemberList& Number(std::string name, M T::*member) {
    static_assert(std::is_arithmetic_v<M>);
    detail::MemberEntry& entry = Add(std::move(name));
    entry.Keep(member);
    entry.form = detail::MemberEntry::Form::kScalar;
    entry.write = &detail::WriteMember<T, M>;
    entry.scalarReader = &detail::MemberReader<T, M>;
    entry.kind = detail::KindOf<M>();
    entry.assign = &detail::AssignMember<T, M>;
    return *this;
  }
  /// A basic array member (fixed or `[count]`) read into a vector; written by `write`, or
  /// without it as a fixed array of the record's length (missing values written as 0).
  template <class E>
  MemberList& Values(std::string name, std::vector<E> T::*member,
                     detail::UserWrite<T> write = nullptr) {
    static_assert(std::is_arithmetic_v<E>);
    detail::MemberEntry& entry = Add(std::move(name));
    entry.Keep(member);
    if (write != nullptr) {
      entry.Keep(write, sizeof member);
      entry.write = [](const void* object, WriteBuffer& out, const detail::MemberEntry& self) {
        self.Kept<detail::UserWrite<T>>(sizeof(std::vector<E> T::*))(*static_cast<const T*>(object),
                                                                     out);
      };
    } else {
      entry.form = detail::MemberEntry::Form::kFixedArray;
      entry.write = &detail::WriteFixedValues<T, E>;
    }
    entry.assign = &detail::AssignVector<T, E>;
    return *this;
  }
  /// A TString member.
  MemberList& Text(std::string name, std::string T::*member) {
    detail::MemberEntry& entry = Add(std::move(name));
    entry.Keep(member);
    entry.write = &detail::WriteText<T>;
    entry.kind = detail::StepKind::kText;
    return *this;
  }
  /// A TArrayC/S/I/L/F/D member held as a vector.
  template <class E> MemberList& Array(std::string name, std::vector<E> T::*member) {
    detail::MemberEntry& entry = Add(std::move(name));
    entry.Keep(member);
    entry.write = &detail::WriteArray<T, E>;
    entry.readRecord = &detail::ReadArray<T, E>;
    return *this;
  }
  /// A base class written and read through its own table.
  template <class B> MemberList& Base(const MemberTable<B>& base);
  /// An embedded object member written and read through its class's table.
  template <class M>
  MemberList& Object(std::string name, M T::*member, const MemberTable<M>& table) {
    detail::MemberEntry& entry = Add(std::move(name));
    entry.Keep(member);
    entry.base = &table.Core();
    entry.write = &detail::WriteObject<T, M>;
    entry.readRecord = &detail::ReadObject<T, M>;
    return *this;
  }
  /// The TObject base (its part without a byte count).
  MemberList& ObjectBase() {
    detail::MemberEntry& entry = Add("TObject");
    entry.write = &detail::WriteObjectBase<T>;
    entry.kind = detail::StepKind::kObjectBase;
    return *this;
  }
  /// An element written by `write` and read, when its stored type name is the built-in record's,
  /// by `read` (not read when null).
  MemberList& Custom(std::string name, detail::UserWrite<T> write,
                     detail::UserRead<T> read = nullptr) {
    detail::MemberEntry& entry = Add(std::move(name));
    entry.Keep(write);
    entry.write = &detail::WriteByUser<T>;
    if (read != nullptr) {
      entry.Keep(read, sizeof write);
      entry.readRecord = &detail::ReadByUser<T>;
    }
    return *this;
  }
  /// A basic element written as `compute` gives it, not read.
  MemberList& Computed(std::string name, std::int64_t (*compute)(const T&)) {
    detail::MemberEntry& entry = Add(std::move(name));
    entry.Keep(compute);
    entry.form = detail::MemberEntry::Form::kScalar;
    entry.write = &detail::WriteComputed<T>;
    return *this;
  }
  /// A basic element written as the constant `value`, not read.
  MemberList& Constant(std::string name, double value) {
    detail::MemberEntry& entry = Add(std::move(name));
    entry.constant = value;
    entry.form = detail::MemberEntry::Form::kScalar;
    entry.write = &detail::WriteConstant;
    return *this;
  }
  /// An element written in its absent form (a null pointer, an empty TArray, no `[count]` array,
  /// an empty TString) and read by `read` when given.
  MemberList& Absent(std::string name, detail::UserRead<T> read = nullptr) {
    detail::MemberEntry& entry = Add(std::move(name));
    if (read != nullptr) {
      entry.Keep(read, sizeof(detail::UserWrite<T>));
      entry.readRecord = &detail::ReadByUser<T>;
    }
    return *this;
  }
  /// Called after the members of a record were read (checks of what was read).
  MemberList& AfterRead(void (*hook)(T& object, ReadBuffer& in)) {
    fAfterRead = hook;
    return *this;
  }
  /// Called before a record is written (checks that it can be).
  MemberList& BeforeWrite(void (*check)(const T& object)) {
    fBeforeWrite = check;
    return *this;
  }

private:
  friend class MemberTable<T>;

  detail::MemberEntry& Add(std::string name) {
    fEntries.emplace_back();
    fEntries.back().name = std::move(name);
    return fEntries.back();
  }

  std::string fClassName;
  std::vector<detail::MemberEntry> fEntries;
  void (*fAfterRead)(T&, ReadBuffer&) = nullptr;
  void (*fBeforeWrite)(const T&) = nullptr;
};

/// One description of how a class is stored: an entry per element of the genuine StreamerInfo
/// record of the version this library writes (root/StreamerInfoRegistry.h), with the member it
/// fills. Writing walks the entries; reading walks the record of the stored version, the file's
/// own or, when the file has none, the built-in one, through the same entries. Built once per
/// class, in a function of the class:
///
///   const root::MemberTable<TAttLine>& TAttLine::Members() {
///     static const root::MemberTable<TAttLine> table(root::MemberList<TAttLine>("TAttLine")...);
///     return table;
///   }
///
/// Reading a version neither the file nor the built-in records describe throws root::IOError
/// ("<class> class version <v> is not supported ..."). A file keeps the plans its records give,
/// so a file is read by one thread at a time.
template <class T> class MemberTable {
public:
  explicit MemberTable(const MemberList<T>& list)
      : fCore(list.fClassName, list.fEntries, &detail::ReadMembersOf<T>, &detail::ReadRecordOf<T>) {
    if (list.fAfterRead != nullptr)
      fCore.SetAfterRead(
          [](void* object, ReadBuffer& in, void (*user)()) {
            reinterpret_cast<void (*)(T&, ReadBuffer&)>(user)(*static_cast<T*>(object), in);
          },
          reinterpret_cast<void (*)()>(list.fAfterRead));
    if (list.fBeforeWrite != nullptr)
      fCore.SetBeforeWrite(
          [](const void* object, void (*user)()) {
            reinterpret_cast<void (*)(const T&)>(user)(*static_cast<const T*>(object));
          },
          reinterpret_cast<void (*)()>(list.fBeforeWrite));
  }

  /// Writes the record of `object` (header and members).
  void Write(const T& object, WriteBuffer& out) const { fCore.Write(&object, out); }
  /// Reads a complete record into `object`.
  void Read(T& object, ReadBuffer& in) const { fCore.Read(&object, in); }
  /// Reads the members of a record of class version `version` whose header was read.
  void ReadMembers(T& object, ReadBuffer& in, int version) const {
    fCore.ReadMembers(&object, in, version);
  }
  const detail::MemberTableCore& Core() const { return fCore; }

private:
  detail::MemberTableCore fCore;
};

template <class T>
template <class B>
MemberList<T>& MemberList<T>::Base(const MemberTable<B>& base) {
  static_assert(std::is_base_of_v<B, T>);
  detail::MemberEntry& entry = Add(base.Core().ClassName());
  entry.base = &base.Core();
  entry.write = &detail::WriteBase<T, B>;
  entry.readRecord = &detail::ReadBase<T, B>;
  return *this;
}

} // namespace root
