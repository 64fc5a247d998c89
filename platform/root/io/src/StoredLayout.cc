/*
 * Reads a stored class record member by member in the order the file's StreamerInfo lists them,
 * filling only the members a caller asks for. StoredPlans::For turns a StreamerInfo and the map of
 * wanted members into a cached Plan of steps. Each step reads a basic value into StoredValues for
 * the member's assign, hands the buffer to the member's read, or skips the member.
 * ReadStoredMembers looks up the StreamerInfo of the record's class version in the file, gets the
 * plan and runs its steps, keeping earlier integers so `[count]` arrays find their counts. Steps
 * stop at the last wanted member, so the rest of the record is not read here.
 */
#include "root/StoredLayout.h"

#include "TFile.h"
#include "root/ReadBuffer.h"
#include "root/StreamerInfo.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace root {

// Classes not built in are always read through the StreamerInfo; built-in ones only when a file is
// attached and says so.
bool ReadsThroughStreamerInfo(const ReadBuffer& buffer, bool builtIn) {
  if (!builtIn)
    return true;
  const TFile* file = buffer.GetFile();
  return file != nullptr && file->ReadsThroughStreamerInfo();
}

namespace detail {

namespace {

constexpr std::int32_t kFixedArrayOffset = kOffsetL;
constexpr std::int32_t kCountedArrayOffset = kOffsetP;

// The basic type of an element's code (without the array offsets), or 0 for other elements.
std::int32_t BasicCode(const StreamerElement& element) {
  if (element.kind != StreamerElement::Kind::BasicType &&
      element.kind != StreamerElement::Kind::BasicPointer)
    return 0;
  std::int32_t code = element.type;
  // Counted-array offsets are removed before fixed-array ones, and in each case an offset plus a
  // code below 20 reduces to that code.
  if (code > kCountedArrayOffset && code < kCountedArrayOffset + 20)
    code -= kCountedArrayOffset;
  if (code > kFixedArrayOffset && code < kFixedArrayOffset + 20)
    code -= kFixedArrayOffset;
  return code >= kChar && code <= kFloat16 && code != kCharStar && code != 10 ? code : 0;
}

// Bytes per stored value; every code not listed, such as kInt, kUInt, kFloat, kCounter and kBits,
// takes 4.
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

// kBool and kBits count as unsigned, so StoredValues::As converts their values through uint64_t.
bool IsUnsigned(std::int32_t code) {
  return code == kUChar || code == kUShort || code == kUInt || code == kULong || code == kULong64 ||
         code == kBits || code == kBool;
}

// The range "[xmin,xmax]" or "[xmin,xmax,nbits]" of a Double32_t or Float16_t member's comment.
struct ReducedRange {
  bool given = false;
  double xmin = 0;
  double xmax = 0;
  int nbits = 0;
};

// Takes the first bracket pair holding a comma, passing over `[count]` dimensions: "[0,1,12]"
// gives xmin 0, xmax 1 and nbits 12; "[0,1]" gives the range with nbits 0; fewer than two numbers
// leave given false.
ReducedRange RangeOf(const std::string& title) {
  ReducedRange range;
  for (auto open = title.find('['); open != std::string::npos; open = title.find('[', open + 1)) {
    const auto close = title.find(']', open);
    if (close == std::string::npos)
      break;
    const std::string inside = title.substr(open + 1, close - open - 1);
    if (inside.find(',') == std::string::npos)
      continue; // a [count] dimension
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
  // Worked through: a Double32_t with "[0,1,12]" takes 4 bytes (scaled); with "[0,0,12]" the
  // bounds are equal and bits are given, so 3; without a range a Double32_t takes 4 and a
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
                       const std::int64_t* counter, const char* className) {
  // For a `[count]` array the count comes from the step the plan links it to; with no such step,
  // or a negative count, the record fails.
  if (element.type > kCountedArrayOffset) {
    if (counter == nullptr)
      buffer.Fail(std::string("member ") + element.name + " of a " + className +
                  " record is counted by " + element.countName +
                  ", which the record does not hold before it");
    if (*counter < 0)
      buffer.Fail(std::string("member ") + element.name + " of a " + className +
                  " record has a negative count " + std::to_string(*counter));
    // A flag byte precedes the values; zero means the array is absent and nothing more is read for
    // it.
    return buffer.ReadUChar() != 0 ? static_cast<std::size_t>(*counter) : 0;
  }
  if (element.type > kFixedArrayOffset)
    return static_cast<std::size_t>(std::max(element.arrayLength, 0));
  return 1;
}

// kBool is stored in one byte like kUChar, kCounter in four like kInt; any other code reads 8
// bytes.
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
    // Dividing the remaining bytes by the size, instead of multiplying count by size, keeps a huge
    // count from overflowing before the check.
    if (count > buffer.Remaining() / size)
      buffer.Fail(std::string("member ") + element.name + " runs past the end of the buffer");
    // Only the unscaled 4-byte form holds plain floats; the scaled and 3-byte forms are read past
    // and give a StoredValues of size 0, which is still passed to the member's assign.
    if (size == 4 && !(range.given && range.xmin != range.xmax)) {
      const std::vector<float> values = buffer.ReadArray<float>(count);
      return StoredValues(std::vector<double>(values.begin(), values.end()));
    }
    buffer.ReadRaw(count * size);
    return {};
  }
  if (count > buffer.Remaining() / BasicSize(code))
    buffer.Fail(std::string("member ") + element.name + " of " + std::to_string(count) +
                " values runs past the end of the buffer");
  const bool real = code == kFloat || code == kDouble;
  // A member whose type is below the fixed-array offset gives a single value; other cases give an
  // array StoredValues, even of one element.
  if (count == 1 && element.type < kFixedArrayOffset) {
    if (real)
      return StoredValues(code == kFloat ? static_cast<double>(buffer.ReadFloat())
                                         : buffer.ReadDouble());
    return StoredValues(ReadInteger(buffer, code), IsUnsigned(code));
  }
  if (code == kFloat) {
    const std::vector<float> values = buffer.ReadArray<float>(count);
    return StoredValues(std::vector<double>(values.begin(), values.end()));
  }
  if (code == kDouble)
    return StoredValues(buffer.ReadArray<double>(count));
  std::vector<std::int64_t> values(count);
  for (std::int64_t& value : values)
    value = ReadInteger(buffer, code);
  return StoredValues(std::move(values), IsUnsigned(code));
}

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

// Reads a TArray's 4-byte length and steps past its elements, checking the length against the
// remaining bytes first.
void SkipTArray(ReadBuffer& buffer, std::size_t elementSize) {
  const std::int32_t count = buffer.ReadInt();
  if (count < 0)
    buffer.Fail("negative array length " + std::to_string(count));
  if (static_cast<std::size_t>(count) > buffer.Remaining() / elementSize)
    buffer.Fail("array of " + std::to_string(count) + " elements runs past the end of the buffer");
  buffer.ReadRaw(static_cast<std::size_t>(count) * elementSize);
}

// Reads past a member nobody asked for, by what its element says it is.
void SkipMember(ReadBuffer& buffer, const StreamerElement& element, const char* className) {
  using Kind = StreamerElement::Kind;
  // Base classes are named by the element's name, other members by its type name. Object-valued
  // members are skipped by their layout: the TObject base fields, a TArray's length and elements,
  // a TString, or else a record, which must then carry a byte count.
  const std::string& type = element.kind == Kind::Base ? element.name : element.typeName;
  if (element.kind == Kind::Base || element.type == kObject || element.type == kAny ||
      element.type == kObjectp || element.type == kAnyp) {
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
    // Only a new object has bytes after the header; a null or back-reference pointer is just the
    // word already read.
    const PointerHeader pointer = buffer.ReadPointerHeader();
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
    buffer.Fail(std::string("cannot read past member ") + element.name + " (" + element.typeName +
                ", type code " + std::to_string(element.type) + ") of a " + className + " record");
  }
}

// A member takes the record itself only if it has a read function and its type name matches the
// element's.
bool Matches(const StoredMember& member, const StreamerElement& element) {
  if (!member.read)
    return false;
  return element.kind == StreamerElement::Kind::Base ? member.typeName == element.name
                                                     : member.typeName == element.typeName;
}

} // namespace

/// One element of a stored class version and what becomes of it.
struct StoredPlans::Plan {
  struct Step {
    StreamerElement element;
    std::int32_t basicCode = 0;           ///< a basic member: its type without array offsets
    const StoredMember* member = nullptr; ///< the member it fills, when wanted
    bool readRecord = false;              ///< the member reads it as a record of its own
    std::ptrdiff_t counter = -1;          ///< a `[count]` array: the step holding the count
  };
  std::string className;
  std::int32_t version = 0;
  std::uint32_t checksum = 0;
  std::vector<Step> steps; ///< up to the last member asked for
  bool counted = false;    ///< some step is a `[count]` array
};

struct StoredPlans::Cache {
  std::mutex mutex;
  std::vector<std::shared_ptr<const Plan>> plans;
  // The plan last used for a StreamerInfo record, by its address (a record of another file may
  // come to live there: the cheap fields are compared again on use).
  std::map<const StreamerInfo*, std::shared_ptr<const Plan>> byRecord;
};

StoredPlans::StoredPlans() : fCache(std::make_unique<Cache>()) {}
// A copy starts with an empty cache of its own; plans are rebuilt on use.
StoredPlans::StoredPlans(const StoredPlans&) : StoredPlans() {}
StoredPlans::~StoredPlans() = default;

// Returns a cached plan when one matches, first by the record's address and cheap fields, then by
// comparing each step's element; otherwise builds one and caches it both ways.
std::shared_ptr<const StoredPlans::Plan>
StoredPlans::For(const StreamerInfo& info,
                 const std::map<std::string, StoredMember, std::less<>>& members) const {
  std::lock_guard lock(fCache->mutex);
  const auto describes = [&info](const Plan& plan) {
    // The size test keeps the std::equal below within info.elements.
    return plan.version == info.classVersion && plan.checksum == info.checksum &&
           plan.className == info.className && plan.steps.size() <= info.elements.size();
  };
  if (const auto known = fCache->byRecord.find(&info);
      known != fCache->byRecord.end() && describes(*known->second))
    return known->second;
  for (const auto& plan : fCache->plans) {
    if (describes(*plan) &&
        std::equal(plan->steps.begin(), plan->steps.end(), info.elements.begin(),
                   [](const Plan::Step& step, const StreamerElement& element) {
                     return step.element == element;
                   })) {
      fCache->byRecord[&info] = plan;
      return plan;
    }
  }
  auto plan = std::make_shared<Plan>();
  plan->className = info.className;
  plan->version = info.classVersion;
  plan->checksum = info.checksum;
  // wanted is one past the last element named in members: elements a, b, c, d with only b wanted
  // give two steps, a and b, and c and d are not read.
  std::size_t wanted = 0;
  for (std::size_t i = 0; i < info.elements.size(); ++i)
    if (members.count(info.elements[i].name) != 0)
      wanted = i + 1;
  for (std::size_t i = 0; i < wanted; ++i) {
    Plan::Step step;
    step.element = info.elements[i];
    step.basicCode = BasicCode(step.element);
    const auto member = members.find(step.element.name);
    if (member != members.end()) {
      // A non-basic element goes to the member only when Matches holds, a basic one only when the
      // member has assign; any step left without a member is skipped or read and dropped.
      step.readRecord = step.basicCode == 0 && Matches(member->second, step.element);
      if (step.readRecord || (step.basicCode != 0 && member->second.assign))
        step.member = &member->second;
    }
    if (step.basicCode != 0 && step.element.type > kCountedArrayOffset) {
      plan->counted = true;
      // The counter is the last earlier basic, non-array step named by countName; with none,
      // counter stays -1 and ValueCount fails the record.
      for (std::size_t earlier = 0; earlier < i; ++earlier) {
        const Plan::Step& candidate = plan->steps[earlier];
        if (candidate.element.name == step.element.countName && candidate.basicCode != 0 &&
            candidate.element.type < kFixedArrayOffset)
          step.counter = static_cast<std::ptrdiff_t>(earlier);
      }
    }
    plan->steps.push_back(std::move(step));
  }
  fCache->plans.push_back(plan);
  fCache->byRecord[&info] = plan;
  return plan;
}

// Fails when the file holds no StreamerInfo for this class version, naming any damage the file
// reports for its StreamerInfo record.
void ReadStoredMembers(ReadBuffer& buffer, const char* className, int version,
                       const std::map<std::string, StoredMember, std::less<>>& members,
                       const StoredPlans& plans, void* object) {
  const TFile* file = buffer.GetFile();
  const StreamerInfo* info =
      file != nullptr ? file->FindStoredStreamerInfo(className, version) : nullptr;
  if (info == nullptr) {
    const std::string damage = file != nullptr ? file->GetStreamerInfoDamage() : std::string{};
    buffer.Fail(std::string(className) + " class version " + std::to_string(version) +
                " is not supported (the file has no StreamerInfo of that version" +
                (damage.empty() ? "" : "; its StreamerInfo record is damaged: " + damage) + ")");
  }
  const std::shared_ptr<const StoredPlans::Plan> plan = plans.For(*info, members);
  // Holds, by step index, each single integer read, and is allocated only when some step needs a
  // count.
  std::vector<std::int64_t> integers(plan->counted ? plan->steps.size()
                                                   : 0); // counts of [count] arrays
  for (std::size_t i = 0; i < plan->steps.size(); ++i) {
    const StoredPlans::Plan::Step& step = plan->steps[i];
    if (step.basicCode != 0) {
      const std::int64_t* counter =
          step.counter >= 0 ? &integers[static_cast<std::size_t>(step.counter)] : nullptr;
      const std::size_t count = ValueCount(buffer, step.element, counter, className);
      const StoredValues values = ReadBasic(buffer, step.element, step.basicCode, count);
      // Example: if step 2 reads fN = 3 and step 5 is fX[fN] with counter 2, step 5 reads a flag
      // byte and then three values.
      if (plan->counted && values.Size() == 1 && !values.IsReal())
        integers[i] = values.As<std::int64_t>();
      if (step.member != nullptr)
        step.member->assign(object, values);
    } else if (step.readRecord) {
      step.member->read(object, buffer, step.element);
    } else {
      SkipMember(buffer, step.element, className);
    }
  }
}

} // namespace detail

} // namespace root
