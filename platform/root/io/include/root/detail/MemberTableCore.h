#pragma once

#include "TObject.h"
#include "root/ReadBuffer.h"
#include "root/StreamerElement.h"
#include "root/StreamerInfo.h"
#include "root/WriteBuffer.h"
#include "root/detail/StoredValues.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// The part of the member tables (root/MemberTable.h) that does not depend on the class: entries,
// the plans of stored records, writing, and the walk that reads a plan into an object.

namespace root::detail {

class MemberTableCore;

/// How a step of a plan (RecordPlan) is read. The walk itself fills basic members (by their
/// C++ type) from a value of the same type, TStrings and the TObject part, and calls the entry
/// for the other records it reads (kRecord); the table reads the rest (kConvert, kValues,
/// kSkip). An entry's kind is that of the step reading a stored value it holds without
/// conversion (kNone for the others).
enum class StepKind : std::uint8_t {
  kNone,
  kBool,
  kShort,
  kUShort,
  kInt,
  kUInt,
  kLongLong,
  kFloat,
  kDouble,
  kText,
  kObjectBase,
  kRecord,
  kConvert, ///< one basic value of another type, converted by the entry
  kValues,  ///< basic values in any stored form, handed to the entry when there is one
  kSkip,    ///< a record no entry reads, read past
};

/// The StepKind of a basic member of type M (kNone for the types no table has: such members
/// are read through their entry).
template <class M> constexpr StepKind KindOf() {
  using K = StepKind;
  if constexpr (std::is_same_v<M, bool>)
    return K::kBool;
  else if constexpr (std::is_same_v<M, short>)
    return K::kShort;
  else if constexpr (std::is_same_v<M, unsigned short>)
    return K::kUShort;
  else if constexpr (std::is_same_v<M, int>)
    return K::kInt;
  else if constexpr (std::is_same_v<M, unsigned int>)
    return K::kUInt;
  else if constexpr (std::is_same_v<M, long long>)
    return K::kLongLong;
  else if constexpr (std::is_same_v<M, float>)
    return K::kFloat;
  else if constexpr (std::is_same_v<M, double>)
    return K::kDouble;
  else
    return K::kNone;
}

/// One entry of a member table: an element of the class's StreamerInfo record, by name, with how
/// it is written and what it fills when read. The functions get the object as the table's class
/// and the entry, whose `target` holds the member pointer or the functions they use.
struct MemberEntry {
  using Write = void (*)(const void* object, WriteBuffer& out, const MemberEntry& entry);
  /// Reads one stored value into the entry's member.
  using ReadScalar = void (*)(void* object, ReadBuffer& in, const MemberEntry& entry);
  /// The ReadScalar of a value stored as the basic type `code` (null for other codes).
  using ScalarReader = ReadScalar (*)(std::int32_t code);
  using Assign = void (*)(void* object, const StoredValues& values, const MemberEntry& entry);
  using ReadRecord = void (*)(void* object, ReadBuffer& in, const StreamerElement& element,
                              const MemberEntry& entry);

  std::string name;                    ///< the element's name (for a base, its class)
  Write write = nullptr;               ///< null: the element's absent form is written
  ScalarReader scalarReader = nullptr; ///< a basic member: one value of a basic type code
  Assign assign = nullptr;             ///< a basic member: its values as stored (any form)
  ReadRecord readRecord = nullptr;     ///< a base or a member stored as a record of its own
  std::array<std::byte, 16> target{};  ///< the member pointer or functions the entry uses
  double constant = 0;                 ///< a number written as a constant
  /// What the entry writes, when its element must be of one form.
  enum class Form : std::uint8_t { kAny, kScalar, kFixedArray } form = Form::kAny;
  StepKind kind = StepKind::kNone;       ///< the step that reads it as stored by this version
  const MemberTableCore* base = nullptr; ///< a base class's table
  StreamerElement element;               ///< its element in the built-in record (set by the table)

  /// Keeps `value` (a member pointer or a function pointer) at byte `offset` of `target`.
  template <class V> void Keep(V value, std::size_t offset = 0) {
    static_assert(std::is_trivially_copyable_v<V> && sizeof(V) <= sizeof(target));
    std::memcpy(target.data() + offset, &value, sizeof value);
  }
  /// The value kept at byte `offset` of `target`.
  template <class V> V Kept(std::size_t offset = 0) const {
    V value;
    std::memcpy(&value, target.data() + offset, sizeof value);
    return value;
  }
};

/// Writes `value` as the basic type `code` (kInt, kDouble, ...) of a scalar element.
void WriteNumber(WriteBuffer& out, std::int32_t code, std::int64_t value);
void WriteNumber(WriteBuffer& out, std::int32_t code, double value);
/// Writes the entry's constant as its element's basic type.
void WriteConstant(const void* object, WriteBuffer& out, const MemberEntry& entry);

/// How the elements of one stored class version are read into the entries of a member table:
/// one step per element, up to the last element an entry reads (the rest is left to the record's
/// byte count).
struct RecordPlan {
  struct Step {
    StepKind kind = StepKind::kSkip;
    std::int32_t code = 0;                     ///< a basic element: its type without array offsets
    std::int32_t countSlot = -1;               ///< a count a later `[count]` array needs: its slot
    std::int32_t countedBy = -1;               ///< a `[count]` array: the slot of its count
    const MemberEntry* entry = nullptr;        ///< the entry it fills, or null
    MemberEntry::ReadScalar convert = nullptr; ///< kConvert: reads the value into the entry
  };
  std::vector<Step> steps;
  std::vector<StreamerElement> elements; ///< the element of each step
  std::int32_t countSlots = 0;
};

/// The part of a member table that does not depend on the class: the entries bound to the
/// built-in StreamerInfo record, writing, and reading through the plan of a stored record.
class MemberTableCore {
public:
  using Hook = void (*)(void* object, ReadBuffer& in, void (*user)());
  using WriteCheck = void (*)(const void* object, void (*user)());

  /// Reads the members of a record of a class version into an object of the table's class, and
  /// a complete record (see ReadMembersOf and ReadRecordOf).
  using ReadMembersFunction = void (*)(const MemberTableCore& table, void* object, ReadBuffer& in,
                                       int version);
  using ReadFunction = void (*)(const MemberTableCore& table, void* object, ReadBuffer& in);

  /// Binds `entries` to the built-in record of `className` (every element of the record must
  /// have an entry and every entry an element; throws std::logic_error otherwise); the functions
  /// read the class's records.
  MemberTableCore(std::string className, std::vector<MemberEntry> entries,
                  ReadMembersFunction readMembers, ReadFunction read);
  ~MemberTableCore();
  MemberTableCore(const MemberTableCore&) = delete;
  MemberTableCore& operator=(const MemberTableCore&) = delete;

  const std::string& ClassName() const { return fRecord.className; }
  /// The class version written (that of the built-in record).
  std::int32_t Version() const { return fRecord.classVersion; }
  /// The built-in record the entries are bound to.
  const StreamerInfo& Record() const { return fRecord; }
  /// This table's index among the tables of the process (for per-file plan caches).
  std::size_t Index() const { return fIndex; }

  /// Writes `object`'s record: header, then each entry in the record's order.
  void Write(const void* object, WriteBuffer& out) const;
  /// Reads the members of a record of class version `version` whose header was read, walking
  /// the file's record of that version (or the built-in one when the file has none).
  void ReadMembers(void* object, ReadBuffer& in, int version) const {
    fReadMembers(*this, object, in, version);
  }
  /// Reads a complete record (header, members, end).
  void Read(void* object, ReadBuffer& in) const { fRead(*this, object, in); }
  /// The plan of the stored version `version` read from `in` (throws root::IOError when neither
  /// the file's records nor the built-in one describe it).
  const RecordPlan& PlanFor(const ReadBuffer& in, int version) const;
  /// Checks what was read of an object (the AfterRead of the entries).
  void AfterRead(void* object, ReadBuffer& in) const {
    if (fAfterRead != nullptr)
      fAfterRead(object, in, fAfterReadUser);
  }

  /// The plan of `record` (a stored version of this class) for this table.
  std::unique_ptr<RecordPlan> MakePlan(const StreamerInfo& record) const;
  /// The plan of the built-in record.
  const RecordPlan& BuiltinPlan() const { return *fBuiltinPlan; }

  /// Called after the members were read, and before the record is written.
  void SetAfterRead(Hook hook, void (*user)()) {
    fAfterRead = hook;
    fAfterReadUser = user;
  }
  void SetBeforeWrite(WriteCheck check, void (*user)()) {
    fBeforeWrite = check;
    fBeforeWriteUser = user;
  }

  /// Reads the element of step `index` of `plan` (kConvert, kValues or kSkip); `counts` keeps the
  /// counts of `[count]` arrays.
  void ReadStep(void* object, ReadBuffer& in, const RecordPlan& plan, std::size_t index,
                std::int64_t* counts) const;

private:
  [[noreturn]] void FailUnsupported(const ReadBuffer& in, int version) const;

  StreamerInfo fRecord;
  std::vector<MemberEntry> fEntries; // in the record's order
  std::unique_ptr<RecordPlan> fBuiltinPlan;
  ReadMembersFunction fReadMembers;
  ReadFunction fRead;
  std::size_t fIndex;
  Hook fAfterRead = nullptr;
  void (*fAfterReadUser)() = nullptr;
  WriteCheck fBeforeWrite = nullptr;
  void (*fBeforeWriteUser)() = nullptr;
};

/// The plans a file's StreamerInfo records give the member tables, by table and class version:
/// the built-in plan when the file's record is the built-in one or the file has none, one made
/// from the file's record otherwise. Kept by the file; not thread-safe.
class RecordPlans {
public:
  /// The plans of the file whose StreamerInfo records are `stored` (kept by the file).
  explicit RecordPlans(const std::vector<StreamerInfo>& stored) : fStored(stored) {}
  RecordPlans(const RecordPlans&) = delete;
  RecordPlans& operator=(const RecordPlans&) = delete;

  /// The plan of `table`'s class at class version `version`, or null when neither the file nor
  /// the built-in record describes that version.
  const RecordPlan* For(const MemberTableCore& table, int version) {
    const std::size_t index = table.Index();
    if (index < fFirst.size() && fFirst[index].version == version)
      return fFirst[index].plan;
    return Find(table, version);
  }

private:
  struct Known {
    int version = std::numeric_limits<int>::min(); // none
    const RecordPlan* plan = nullptr;
  };
  struct KnownOther {
    std::size_t table;
    Known known;
  };
  const RecordPlan* Find(const MemberTableCore& table, int version);

  const std::vector<StreamerInfo>& fStored;
  std::vector<Known> fFirst;       ///< the first version met of each table, by table index
  std::vector<KnownOther> fOthers; ///< other versions met
  std::vector<std::unique_ptr<RecordPlan>> fMade;
};

inline const RecordPlan& MemberTableCore::PlanFor(const ReadBuffer& in, int version) const {
  RecordPlans* const plans = in.GetRecordPlans();
  const RecordPlan* const plan = plans != nullptr                  ? plans->For(*this, version)
                                 : version == fRecord.classVersion ? fBuiltinPlan.get()
                                                                   : nullptr;
  if (plan == nullptr) [[unlikely]]
    FailUnsupported(in, version);
  return *plan;
}

/// Reads a value stored as S into the member of type M of `target` that `step` fills.
template <class M, class S, class T>
void Set(T& target, const RecordPlan::Step& step, ReadBuffer& in) {
  target.*(step.entry->Kept<M T::*>()) = static_cast<M>(in.ReadValue<S>());
}

/// Reads the steps of `plan` into `object` (a T): the basic members, TStrings and the TObject
/// part here, the other steps through the entry or the table (see StepKind).
template <class T>
[[gnu::always_inline]] inline void WalkPlan(const MemberTableCore& table, void* object,
                                            ReadBuffer& in, const RecordPlan& plan,
                                            std::int64_t* counts) {
  T& target = *static_cast<T*>(object);
  const RecordPlan::Step* const steps = plan.steps.data();
  const std::size_t size = plan.steps.size();
  for (std::size_t i = 0; i < size; ++i) {
    const RecordPlan::Step& step = steps[i];
    switch (step.kind) {
    case StepKind::kBool:
      Set<bool, std::uint8_t>(target, step, in);
      break;
    case StepKind::kShort:
      Set<short, std::int16_t>(target, step, in);
      break;
    case StepKind::kUShort:
      Set<unsigned short, std::uint16_t>(target, step, in);
      break;
    case StepKind::kInt:
      Set<int, std::int32_t>(target, step, in);
      break;
    case StepKind::kUInt:
      Set<unsigned int, std::uint32_t>(target, step, in);
      break;
    case StepKind::kLongLong:
      Set<long long, std::int64_t>(target, step, in);
      break;
    case StepKind::kFloat:
      Set<float, float>(target, step, in);
      break;
    case StepKind::kDouble:
      Set<double, double>(target, step, in);
      break;
    case StepKind::kText:
      target.*(step.entry->Kept<std::string T::*>()) = in.ReadTString();
      break;
    case StepKind::kObjectBase:
      if constexpr (std::is_base_of_v<TObject, T>)
        target.TObject::ReadStreamer(in);
      break;
    case StepKind::kRecord:
      step.entry->readRecord(object, in, plan.elements[i], *step.entry);
      break;
    default:
      table.ReadStep(object, in, plan, i, counts);
      break;
    }
  }
}

/// Reads the members of a record of class version `version` (its header read) into `object`
/// (a T), then checks them.
template <class T>
[[gnu::always_inline]] inline void ReadMembersOf(const MemberTableCore& table, void* object,
                                                 ReadBuffer& in, int version) {
  const RecordPlan& plan = table.PlanFor(in, version);
  // The counts of `[count]` arrays, on the stack but for records with very many of them.
  std::array<std::int64_t, 8> fewCounts;
  std::vector<std::int64_t> manyCounts;
  std::int64_t* counts = fewCounts.data();
  if (static_cast<std::size_t>(plan.countSlots) > fewCounts.size()) [[unlikely]] {
    manyCounts.resize(static_cast<std::size_t>(plan.countSlots));
    counts = manyCounts.data();
  }
  std::fill_n(counts, plan.countSlots, 0);
  WalkPlan<T>(table, object, in, plan, counts);
  table.AfterRead(object, in);
}

/// Reads a complete record (header, members, end) into `object` (a T).
template <class T> void ReadRecordOf(const MemberTableCore& table, void* object, ReadBuffer& in) {
  const char* const className = table.ClassName().c_str();
  const ObjectHeader header = in.ReadObjectHeader(className);
  ReadMembersOf<T>(table, object, in, header.version);
  in.EndObject(header, className);
}

} // namespace root::detail
