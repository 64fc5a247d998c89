/*
 * Binds a class's member entries to the class's built-in StreamerInfo record and turns any stored
 * record of that class into a read plan with one step per element: assign values to an entry,
 * convert a scalar, read a sub-record, or read past. The constructor pairs every record element
 * with exactly one entry by name, checks each pair with CheckEntry, and builds the plan for the
 * built-in version. RecordPlans::Find returns the built-in plan or builds one for whatever version
 * a file stores. ReadStep runs one step at a time; a counts array carries the value of a scalar
 * count element to a later [count] array. Write emits the built-in record from the entries in
 * record order, using an absent form for entries that have no writer.
 */
#include "root/detail/MemberTableCore.h"

#include "TFile.h"
#include "root/StreamerInfoRegistry.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <stdexcept>

namespace root::detail {

namespace {

// Type codes above these offsets mark fixed arrays and [count] arrays of the basic type added to
// them; the [count] range lies above the fixed one, and element.type is compared against both
// throughout.
constexpr std::int32_t kFixedArrayOffset = kOffsetL;
constexpr std::int32_t kCountedArrayOffset = kOffsetP;

// The basic type of an element's code (without the array offsets), or 0 for other elements.
std::int32_t BasicCode(const StreamerElement& element) {
  // Only basic elements have a basic type; objects, strings and STL members give 0, which callers
  // treat as 'not basic'.
  if (element.kind != StreamerElement::Kind::BasicType &&
      element.kind != StreamerElement::Kind::BasicPointer)
    return 0;
  std::int32_t code = element.type;
  // Strip the [count] offset first, then the fixed one, so both array forms of e.g. kInt map back
  // to kInt; the upper bound leaves codes far above an offset unshifted.
  if (code > kCountedArrayOffset && code < kCountedArrayOffset + 20)
    code -= kCountedArrayOffset;
  if (code > kFixedArrayOffset && code < kFixedArrayOffset + 20)
    code -= kFixedArrayOffset;
  // Codes outside the basic range, and the excluded codes, give 0 so the element is handled as
  // non-basic.
  return code >= kChar && code <= kFloat16 && code != kCharStar && code != 10 ? code : 0;
}

// Bytes one value of a plain basic type takes in the stream; every code not listed, including int,
// float, the counter and bits codes, takes 4.
std::size_t BasicSize(std::int32_t code) {
  switch (code) {
  case kChar:
  case kUChar:
  case kBool:
    return 1;
  case kShort:
  case kUShort:
    return 2;
  case kLong:
  case kULong:
  case kDouble:
  case kLong64:
  case kULong64:
    return 8;
  default:
    return 4;
  }
}

// Whether values of a basic type are stored as they are (not in a reduced precision).
bool Plain(std::int32_t code) {
  return code != kDouble32 && code != kFloat16;
}

bool IsUnsigned(std::int32_t code) {
  return code == kUChar || code == kUShort || code == kUInt || code == kULong || code == kULong64 ||
         code == kBits || code == kBool;
}

// The range "[xmin,xmax]" or "[xmin,xmax,nbits]" of a Double32_t or Float16_t member's comment.
struct ReducedRange {
  // given is true once at least xmin and xmax were parsed; nbits stays 0 unless a third number was
  // present.
  bool given = false;
  double xmin = 0;
  double xmax = 0;
  int nbits = 0;
};

ReducedRange RangeOf(const std::string& title) {
  ReducedRange range;
  // Bracket groups are scanned left to right and the first one holding a comma is used, so a
  // leading dimension as in "[fN][0,1,10]" is passed over; an unclosed bracket ends the scan with
  // no range.
  for (auto open = title.find('['); open != std::string::npos; open = title.find('[', open + 1)) {
    const auto close = title.find(']', open);
    if (close == std::string::npos)
      break;
    const std::string inside = title.substr(open + 1, close - open - 1);
    if (inside.find(',') == std::string::npos)
      continue; // a [count] dimension
    // sscanf returns how many numbers it filled: "[0,1]" gives 2 (a range, no bits), "[0,1,10]"
    // gives 3, and a first field that is no number gives 0, leaving given false.
    const int parsed =
        std::sscanf(inside.c_str(), "%lf , %lf , %d", &range.xmin, &range.xmax, &range.nbits);
    range.given = parsed >= 2;
    if (parsed < 3)
      range.nbits = 0;
    break;
  }
  return range;
}

// Bytes of one stored Double32_t / Float16_t element: a float without a range, a 32-bit
// integer scaled into [xmin, xmax] with a range, an exponent byte and a 16-bit mantissa when
// only the number of bits is given (and always for a Float16_t without a range).
std::size_t ReducedSize(std::int32_t code, const ReducedRange& range) {
  // Trace for a Double32_t with "[0,0,12]": given but xmin == xmax, so not here; nbits is 12, so
  // not the next test either; 3 bytes. With no range at all a Double32_t takes 4 bytes and a
  // Float16_t 3.
  if (range.given && range.xmin != range.xmax)
    return 4;
  if (code == kDouble32 && (!range.given || range.nbits == 0))
    return 4;
  return 3;
}

// How many values a basic element holds in this record: one, its fixed array length, or for a
// `[count]` array the count read before it (0 when the flag byte says the array is absent).
std::size_t ValueCount(ReadBuffer& buffer, const StreamerElement& element,
                       const std::int64_t* counter, const std::string& className) {
  // Checked before the fixed-array test because [count] array codes also exceed kFixedArrayOffset.
  if (element.type > kCountedArrayOffset) {
    if (counter == nullptr)
      buffer.Fail("member " + element.name + " of a " + className + " record is counted by " +
                  element.countName + ", which the record does not hold before it");
    if (*counter < 0)
      buffer.Fail("member " + element.name + " of a " + className +
                  " record has a negative count " + std::to_string(*counter));
    // A presence byte precedes a [count] array's values; 0 means no values follow, whatever the
    // count says.
    return buffer.ReadUChar() != 0 ? static_cast<std::size_t>(*counter) : 0;
  }
  if (element.type > kFixedArrayOffset)
    return static_cast<std::size_t>(std::max(element.arrayLength, 0));
  return 1;
}

std::int64_t ReadInteger(ReadBuffer& buffer, std::int32_t code) {
  switch (code) {
  case kChar:
    return buffer.ReadChar();
  case kUChar:
  case kBool:
    return buffer.ReadUChar();
  case kShort:
    return buffer.ReadShort();
  case kUShort:
    return buffer.ReadUShort();
  case kInt:
  case kCounter:
    return buffer.ReadInt();
  case kUInt:
  case kBits:
    return buffer.ReadUInt();
  default:
    return buffer.ReadLong64(); // long, long long and their unsigned forms
  }
}

StoredValues ReadBasic(ReadBuffer& buffer, const StreamerElement& element, std::int32_t code,
                       std::size_t count) {
  if (code == kDouble32 || code == kFloat16) {
    // Reduced precision: only the plain float form is decoded; the others are read past.
    const ReducedRange range = RangeOf(element.title);
    const std::size_t size = ReducedSize(code, range);
    // Dividing instead of multiplying count * size avoids overflow: with 10 bytes left and size 3,
    // at most 3 values pass.
    if (count > buffer.Remaining() / size)
      buffer.Fail("member " + element.name + " runs past the end of the buffer");
    // Only the 4-byte float without a range is decoded; the scaled-integer and 3-byte forms return
    // an empty StoredValues, so the entry receives no values.
    if (size == 4 && !(range.given && range.xmin != range.xmax)) {
      const std::vector<float> values = buffer.ReadArray<float>(count);
      return StoredValues(std::vector<double>(values.begin(), values.end()));
    }
    buffer.ReadRaw(count * size);
    return {};
  }
  if (count > buffer.Remaining() / BasicSize(code))
    buffer.Fail("member " + element.name + " of " + std::to_string(count) +
                " values runs past the end of the buffer");
  const bool real = code == kFloat || code == kDouble;
  // A single value of a non-array element becomes a scalar StoredValues; a fixed array of length 1
  // still takes the vector path below.
  if (count == 1 && element.type < kFixedArrayOffset) {
    if (real)
      return StoredValues(code == kFloat ? static_cast<double>(buffer.ReadFloat())
                                         : buffer.ReadDouble());
    // The unsigned flag travels with the value because ReadInteger returns every integer,
    // including unsigned 64-bit ones, as int64.
    return StoredValues(ReadInteger(buffer, code), IsUnsigned(code));
  }
  if (code == kFloat) {
    const std::vector<float> values = buffer.ReadArray<float>(count);
    return StoredValues(std::vector<double>(values.begin(), values.end()));
  }
  if (code == kDouble)
    return StoredValues(buffer.ReadArray<double>(count));
  // Integer arrays are widened one value at a time to int64, whatever their stored width.
  std::vector<std::int64_t> values(count);
  for (std::int64_t& value : values)
    value = ReadInteger(buffer, code);
  return StoredValues(std::move(values), IsUnsigned(code));
}

// Bytes per element of ROOT's TArray classes; 0 for every other type, which callers use as 'not a
// TArray'.
std::size_t TArrayElementSize(const std::string& typeName) {
  if (typeName == "TArrayC")
    return 1;
  if (typeName == "TArrayS")
    return 2;
  if (typeName == "TArrayI" || typeName == "TArrayF")
    return 4;
  if (typeName == "TArrayL" || typeName == "TArrayL64" || typeName == "TArrayD")
    return 8;
  return 0;
}

void SkipTArray(ReadBuffer& buffer, std::size_t elementSize) {
  // A stored TArray is a 32-bit length followed by that many elements of the given size.
  const std::int32_t count = buffer.ReadInt();
  if (count < 0)
    buffer.Fail("negative array length " + std::to_string(count));
  if (static_cast<std::size_t>(count) > buffer.Remaining() / elementSize)
    buffer.Fail("array of " + std::to_string(count) + " elements runs past the end of the buffer");
  buffer.ReadRaw(static_cast<std::size_t>(count) * elementSize);
}

// Reads past a member nobody asked for, by what its element says it is.
void SkipMember(ReadBuffer& buffer, const StreamerElement& element, const std::string& className) {
  using Kind = StreamerElement::Kind;
  // A base-class element carries the base's class in its name, not in typeName.
  const std::string& type = element.kind == Kind::Base ? element.name : element.typeName;
  if (element.kind == Kind::Base || element.type == kObject || element.type == kAny ||
      element.type == kObjectp || element.type == kAnyp) {
    // TObject, TArray and TString go through their own readers; any other class is read past
    // through its object header.
    if (type == "TObject") {
      buffer.ReadTObjectBase();
    } else if (const std::size_t size = TArrayElementSize(type)) {
      SkipTArray(buffer, size);
    } else if (type == "TString") {
      buffer.ReadTString();
    } else {
      const ObjectHeader header = buffer.ReadObjectHeader(type.c_str());
      buffer.SkipObject(header, type.c_str());
    }
    return;
  }
  switch (element.type) {
  case kTString:
    buffer.ReadTString();
    return;
  case kObjectP:
  case kAnyP: {
    const PointerHeader pointer = buffer.ReadPointerHeader();
    // Only a newly stored object has a body to jump over; other pointer kinds are done once their
    // header is read.
    if (pointer.kind == PointerHeader::Kind::NewObject)
      buffer.SetOffset(pointer.end);
    return;
  }
  case kSTL: {
    const ObjectHeader header = buffer.ReadObjectHeader(element.typeName.c_str());
    buffer.SkipObject(header, element.typeName.c_str());
    return;
  }
  default:
    // Any other element has no length this code can find in the stream, so reading cannot go on
    // past it.
    buffer.Fail("cannot read past member " + element.name + " (" + element.typeName +
                ", type code " + std::to_string(element.type) + ") of a " + className + " record");
  }
}

// Whether an entry reads a record of its own (a base, a TString, an object, ...).
bool ReadsRecord(const MemberEntry& entry) {
  // kText and kObjectBase entries read a record of their own without readRecord being set.
  return entry.readRecord != nullptr || entry.kind == StepKind::kText ||
         entry.kind == StepKind::kObjectBase;
}

bool Reads(const MemberEntry& entry) {
  // An entry that neither converts a scalar, assigns values nor reads a record is write-only, and
  // MakePlan leaves its element unread.
  return entry.scalarReader != nullptr || entry.assign != nullptr || ReadsRecord(entry);
}

// Whether a stored element that is a record of its own is the one `entry` reads.
bool Matches(const MemberEntry& entry, const StreamerElement& stored) {
  if (!ReadsRecord(entry))
    return false;
  // A base element matches any base-kind entry; other records match on type name only, so a stored
  // element of another type is not handed to the entry.
  if (stored.kind == StreamerElement::Kind::Base)
    return entry.element.kind == StreamerElement::Kind::Base;
  return entry.element.typeName == stored.typeName;
}

// Thrown as logic_error: a table that cannot bind is a program error found at construction, not
// damage in a file.
[[noreturn]] void Unbindable(const std::string& className, const std::string& what) {
  throw std::logic_error("the member table of " + className + ": " + what);
}

// Whether an entry can write its element of the built-in record.
void CheckEntry(const std::string& className, const MemberEntry& entry) {
  using Kind = StreamerElement::Kind;
  const StreamerElement& element = entry.element;
  const bool basic = BasicCode(element) != 0;
  using Form = MemberEntry::Form;
  // kScalar needs a basic non-array element; kFixedArray needs a code strictly between the fixed
  // and the [count] offsets.
  if (entry.form == Form::kScalar && (!basic || element.type >= kFixedArrayOffset))
    Unbindable(className, "a number is bound to " + element.name + ", which is no basic scalar");
  if (entry.form == Form::kFixedArray &&
      (!basic || element.type <= kFixedArrayOffset || element.type >= kCountedArrayOffset))
    Unbindable(className, element.name + " is written as a fixed array, which it is not");
  if (entry.assign != nullptr && !basic)
    Unbindable(className, "values are bound to " + element.name + ", which is not basic");
  // Without a writer, Write emits an absent form, which exists only for TString, [count] arrays
  // (flag 0), TArrays (length 0) and object pointers (null).
  if (entry.write == nullptr) {
    const bool pointer = element.type == kObjectP || element.type == kAnyP;
    const bool array = element.kind == Kind::ObjectAny && TArrayElementSize(element.typeName) != 0;
    const bool counted = element.kind == Kind::BasicPointer;
    if (!pointer && !array && !counted && element.kind != Kind::String)
      Unbindable(className, element.name + " has no absent form");
  }
}

// Whether a member of kind `kind` is read from a value of basic type `code` without conversion.
bool Holds(StepKind kind, std::int32_t code) {
  // kInt also takes kCounter, kUInt takes kBits, and kLongLong takes kLong and kLong64, since each
  // pair is read with the same width and sign.
  switch (kind) {
  case StepKind::kBool:
    return code == kBool;
  case StepKind::kShort:
    return code == kShort;
  case StepKind::kUShort:
    return code == kUShort;
  case StepKind::kInt:
    return code == kInt || code == kCounter;
  case StepKind::kUInt:
    return code == kUInt || code == kBits;
  case StepKind::kLongLong:
    return code == kLong || code == kLong64;
  case StepKind::kFloat:
    return code == kFloat;
  case StepKind::kDouble:
    return code == kDouble;
  default:
    return false;
  }
}

// Each constructed table gets a distinct index, also when tables are built concurrently;
// RecordPlans keys its caches by it.
std::size_t NextTableIndex() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

} // namespace

// Narrowing casts keep only the low bits: 300 written as kUChar becomes 44.
void WriteNumber(WriteBuffer& out, std::int32_t code, std::int64_t value) {
  switch (code) {
  case kChar:
    out.WriteChar(static_cast<std::int8_t>(value));
    return;
  case kUChar:
    out.WriteUChar(static_cast<std::uint8_t>(value));
    return;
  case kBool:
    out.WriteBool(value != 0);
    return;
  case kShort:
    out.WriteShort(static_cast<std::int16_t>(value));
    return;
  case kUShort:
    out.WriteUShort(static_cast<std::uint16_t>(value));
    return;
  case kInt:
  case kCounter:
    out.WriteInt(static_cast<std::int32_t>(value));
    return;
  case kUInt:
  case kBits:
    out.WriteUInt(static_cast<std::uint32_t>(value));
    return;
  case kLong:
  case kLong64:
    out.WriteLong64(value);
    return;
  case kULong:
  case kULong64:
    out.WriteULong64(static_cast<std::uint64_t>(value));
    return;
  case kFloat:
    out.WriteFloat(static_cast<float>(value));
    return;
  case kDouble:
    out.WriteDouble(static_cast<double>(value));
    return;
  // Codes carrying an array offset, Double32_t, Float16_t and non-basic codes cannot be written
  // here.
  default:
    throw std::logic_error("cannot write a value of type code " + std::to_string(code));
  }
}

// Integer codes get the value truncated toward zero, so 2.9 written as kInt is 2.
void WriteNumber(WriteBuffer& out, std::int32_t code, double value) {
  if (code == kFloat)
    out.WriteFloat(static_cast<float>(value));
  else if (code == kDouble)
    out.WriteDouble(value);
  else
    WriteNumber(out, code, static_cast<std::int64_t>(value));
}

// Writes the entry's constant instead of any member of the object; the element's type must be a
// scalar basic code or WriteNumber throws.
void WriteConstant(const void* /*object*/, WriteBuffer& out, const MemberEntry& entry) {
  WriteNumber(out, entry.element.type, entry.constant);
}

MemberTableCore::MemberTableCore(std::string className, std::vector<MemberEntry> entries,
                                 ReadMembersFunction readMembers, ReadFunction read)
    : fReadMembers(readMembers), fRead(read), fIndex(NextTableIndex()) {
  // fRecord receives the class's built-in record; every check below is made against it.
  if (!FindStreamerInfo(className, fRecord))
    Unbindable(className, "the class has no built-in StreamerInfo record");
  // Elements are walked in record order and each matching entry is moved into fEntries, so
  // fEntries ends up in record order whatever order the caller used, and Write depends on that
  // order. A used entry is erased, so a second entry with the same name is left over and reported
  // below.
  for (const StreamerElement& element : fRecord.elements) {
    auto entry = std::find_if(entries.begin(), entries.end(),
                              [&](const MemberEntry& e) { return e.name == element.name; });
    if (entry == entries.end())
      Unbindable(className, "element " + element.name + " of the record has no entry");
    entry->element = element;
    CheckEntry(className, *entry);
    fEntries.push_back(std::move(*entry));
    entries.erase(entry);
  }
  if (!entries.empty())
    Unbindable(className, "the entry " + entries.front().name + " names no element of the record");
  // The built-in plan is made only after fEntries is complete, because MakePlan reads it.
  fBuiltinPlan = MakePlan(fRecord);
}

MemberTableCore::~MemberTableCore() = default;

std::unique_ptr<RecordPlan> MemberTableCore::MakePlan(const StreamerInfo& record) const {
  using Step = RecordPlan::Step;
  auto plan = std::make_unique<RecordPlan>();
  // Only entries that read something count here; a write-only entry leaves its element unread.
  const auto entryFor = [this](const std::string& name) -> const MemberEntry* {
    for (const MemberEntry& entry : fEntries)
      if (entry.name == name && Reads(entry))
        return &entry;
    return nullptr;
  };
  // wanted is one past the last element some entry reads, and elements after it get no step:
  // entries reading elements 0 and 2 of five give steps for 0, 1 and 2.
  std::size_t wanted = 0;
  for (std::size_t i = 0; i < record.elements.size(); ++i)
    if (entryFor(record.elements[i].name) != nullptr)
      wanted = i + 1;
  for (std::size_t i = 0; i < wanted; ++i) {
    const StreamerElement& element = record.elements[i];
    Step step;
    step.code = BasicCode(element);
    const MemberEntry* entry = entryFor(element.name);
    // A basic element defaults to kValues; with an assigning entry, a plain scalar the member
    // holds directly takes the entry's own kind, one needing conversion takes the reader that
    // scalarReader returns, and arrays or reduced-precision values stay kValues.
    if (step.code != 0) {
      step.kind = StepKind::kValues;
      if (entry != nullptr && entry->assign != nullptr) {
        step.entry = entry;
        const bool scalar = element.type < kFixedArrayOffset && Plain(step.code);
        if (scalar && Holds(entry->kind, step.code)) {
          step.kind = entry->kind;
        } else if (scalar && entry->scalarReader != nullptr) {
          step.convert = entry->scalarReader(step.code);
          // A null reader for this code leaves the step at kValues, assigning through
          // StoredValues.
          step.kind = step.convert != nullptr ? StepKind::kConvert : StepKind::kValues;
        }
      }
    } else if (entry != nullptr && Matches(*entry, element)) {
      step.entry = entry;
      // An entry of kind kNone has its element read as a generic record.
      step.kind = entry->kind == StepKind::kNone ? StepKind::kRecord : entry->kind;
    }
    // Link a [count] array to its count: with elements fN (int) then fX[fN], fN's step gets slot 0
    // and fX's countedBy becomes 0, so ReadStep stores fN's value in counts[0] before fX reads its
    // presence byte and values.
    if (step.code != 0 && element.type > kCountedArrayOffset) {
      // The count is the last scalar basic element of its name before the array.
      for (std::size_t earlier = i; earlier-- > 0;) {
        Step& candidate = plan->steps[earlier];
        const StreamerElement& counter = plan->elements[earlier];
        if (counter.name == element.countName && candidate.code != 0 &&
            counter.type < kFixedArrayOffset) {
          // A count shared by several arrays keeps the one slot it was first given.
          if (candidate.countSlot < 0)
            candidate.countSlot = plan->countSlots++;
          candidate.kind = StepKind::kValues; // its value is kept for the array
          step.countedBy = candidate.countSlot;
          break;
        }
      }
    }
    // steps and elements stay index-aligned; the backward search above relies on that.
    plan->steps.push_back(step);
    plan->elements.push_back(element);
  }
  return plan;
}

void MemberTableCore::FailUnsupported(const ReadBuffer& in, int version) const {
  const TFile* file = in.GetFile();
  const std::string damage = file != nullptr ? file->GetStreamerInfoDamage() : std::string{};
  // The message adds the damage the file reported for its StreamerInfo record, when there is any,
  // next to the missing version.
  in.Fail(ClassName() + " class version " + std::to_string(version) +
          " is not supported (the file has no StreamerInfo of that version" +
          (damage.empty() ? "" : "; its StreamerInfo record is damaged: " + damage) + ")");
}

void MemberTableCore::Write(const void* object, WriteBuffer& out) const {
  // The hook runs before any byte of the record is written.
  if (fBeforeWrite != nullptr)
    fBeforeWrite(object, fBeforeWriteUser);
  // The record carries the built-in class version, matching the elements fEntries was ordered by.
  out.StartObject(static_cast<std::int16_t>(fRecord.classVersion));
  for (const MemberEntry& entry : fEntries) {
    if (entry.write != nullptr) {
      entry.write(object, out, entry);
      continue;
    }
    // The absent form of the element (CheckEntry made sure it has one).
    const StreamerElement& element = entry.element;
    if (element.kind == StreamerElement::Kind::String)
      out.WriteTString("");
    else if (element.kind == StreamerElement::Kind::BasicPointer)
      out.WriteUChar(0); // no [count] array
    else if (element.kind == StreamerElement::Kind::ObjectAny)
      out.WriteInt(0); // an empty TArray
    else
      out.WriteUInt(0); // a null pointer
  }
  out.EndObject();
}

void MemberTableCore::ReadStep(void* object, ReadBuffer& in, const RecordPlan& plan,
                               std::size_t index, std::int64_t* counts) const {
  const RecordPlan::Step& step = plan.steps[index];
  const StreamerElement& element = plan.elements[index];
  // A converted scalar is read and assigned by the entry's reader alone.
  if (step.kind == StepKind::kConvert) {
    step.convert(object, in, *step.entry);
    return;
  }
  if (step.kind == StepKind::kSkip) {
    SkipMember(in, element, ClassName());
    return;
  }
  // kValues
  const bool integer = Plain(step.code) && step.code != kFloat && step.code != kDouble;
  // A count with no entry only needs its value kept: an unread fN of 3 puts 3 in counts[slot] and
  // touches nothing in the object.
  if (step.entry == nullptr && step.countSlot >= 0 && integer) {
    counts[step.countSlot] = ReadInteger(in, step.code); // a count nobody else reads
    return;
  }
  // An array counted by an earlier element takes its length from counts, filled by that element's
  // earlier step as linked in MakePlan.
  const std::int64_t* counter = step.countedBy >= 0 ? &counts[step.countedBy] : nullptr;
  const std::size_t count = ValueCount(in, element, counter, ClassName());
  // Unread reduced-precision values still go on to ReadBasic, since their stored size depends on
  // the range in the element's title.
  if (step.entry == nullptr && step.countSlot < 0 && Plain(step.code)) {
    // Values nobody reads, read past.
    if (count > in.Remaining() / BasicSize(step.code))
      in.Fail("member " + element.name + " of " + std::to_string(count) +
              " values runs past the end of the buffer");
    in.ReadRaw(count * BasicSize(step.code));
    return;
  }
  const StoredValues values = ReadBasic(in, element, step.code, count);
  // A count that an entry also reads is kept here, after its value is read; only a single integer
  // value is stored.
  if (step.countSlot >= 0 && values.Size() == 1 && !values.IsReal())
    counts[step.countSlot] = values.As<std::int64_t>();
  if (step.entry != nullptr)
    step.entry->assign(object, values, *step.entry);
}

// Returns the plan for reading the given version of the table's class from this file, or null when
// the file stores no record of that version and it is not the built-in one.
const RecordPlan* RecordPlans::Find(const MemberTableCore& table, int version) {
  const std::size_t index = table.Index();
  // Plans for a table's later versions are looked up in fOthers by table index and version.
  for (const KnownOther& other : fOthers)
    if (other.table == index && other.known.version == version)
      return other.known.plan;
  const RecordPlan* plan = nullptr;
  const auto found = std::find_if(fStored.begin(), fStored.end(), [&](const StreamerInfo& info) {
    return info.classVersion == version && info.className == table.ClassName();
  });
  const StreamerInfo* stored = found != fStored.end() ? &*found : nullptr;
  if (stored == nullptr) {
    // With no stored record only the built-in version can be read, using the built-in plan.
    if (version != table.Version())
      return nullptr;
    plan = &table.BuiltinPlan();
  } else if (*stored == table.Record()) {
    plan = &table.BuiltinPlan();
  } else {
    // A differing record gets its own plan owned by fMade; each sits behind a unique_ptr, so the
    // returned pointer stays valid as fMade grows.
    fMade.push_back(table.MakePlan(*stored));
    plan = fMade.back().get();
  }
  // fFirst is indexed by table index and grown on demand; the first version recorded for a table
  // goes there, each later one to fOthers.
  if (index >= fFirst.size())
    fFirst.resize(index + 1);
  if (fFirst[index].plan == nullptr)
    fFirst[index] = {version, plan};
  else
    fOthers.push_back({index, {version, plan}});
  return plan;
}

} // namespace root::detail
