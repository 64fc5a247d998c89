/*
 * Turns registered C++ types into cached TypePlan trees and walks those trees to write and read
 * objects in ROOT's byte layout. Plan resolves each type name once per streamer and recursively
 * plans its bases, members, elements and pointees. WriteValue and ReadValue dispatch on the plan's
 * kind: classes go through a versioned record and containers through a count-prefixed body.
 * MakeStreamerInfo and CollectStreamerInfos derive the StreamerInfo records a file needs. After
 * SetStoredStreamerInfos, each read first has Check compare every class plan, once, against the
 * file's records.
 */
#include "root/persist/ObjectStreamer.h"

#include "TClass.h"
#include "TClassStreamerInfo.h"
#include "TDataType.h"
#include "TObject.h"
#include "root/ReadBuffer.h"
#include "root/StreamerInfoRegistry.h"
#include "root/WriteBuffer.h"
#include "root/persist/ClassAccess.h"
#include "root/persist/PersistError.h"

#include <algorithm>
#include <cstring>

namespace root::persist {

/// What the streamer resolved about one type name.
struct TypePlan {
  // The kind picks the encoding. Fundamental and String are bare values, and Class and Custom sit
  // in a versioned record. Collection gets a record of version kCollectionVersion. ClassPointer
  // points to a class in the class registry, described by element. ObjectPointer points to a class
  // known only by its StreamerInfo record, named by storedName.
  enum class Kind { Fundamental, String, Class, Collection, Custom, ObjectPointer, ClassPointer };
  /// One base or member of a class.
  struct Part {
    std::string name;
    std::string typeName;
    // Null only for a TObject base, which is streamed as a TObject base part rather than as a
    // nested record. Every member part has a plan.
    const TypePlan* plan = nullptr;
    // Byte distance of the base or member from the start of the object. Parts of a Custom plan
    // leave it 0, because their callbacks do the streaming.
    std::size_t offset = 0;
    // One extent per array dimension; for float grid[2][3] this is {2, 3}.
    std::vector<int> dims;
    // Element count that the body loops over, stepping by the element plan's size; it is 1 for a
    // scalar.
    int length = 1;
  };
  Kind kind = Kind::Fundamental;
  std::string name;             ///< registered name (or fundamental spelling)
  std::string storedName;       ///< name written in files
  int code = 0;                 ///< fundamental: ROOT type code
  std::size_t size = 0;         ///< bytes in memory
  std::string streamerTypeName; ///< fundamental: ROOT's spelling
  const TClass* description = nullptr;
  const ClassAccess* access = nullptr;
  // Raised to at least 1 by BuildPlan; it is compared with the version in every record read.
  short version = 1;
  bool tobjectBase = false; ///< the class has TObject as a base
  std::vector<Part> bases;
  std::vector<Part> members;
  const TypePlan* element = nullptr; ///< collection element or pointee
  bool built = false;
};

namespace {

// Version written in the record around each container and around each std::string member.
constexpr std::int16_t kCollectionVersion = 6;

// Only spaces are trimmed, not tabs; a name made only of spaces becomes empty.
std::string Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return std::string(text);
}

// Float, double and bool are chosen by type code. Every other fundamental is chosen by its byte
// size alone, so signed and unsigned integers of one width share an encoding. memcpy copies out of
// the raw byte pointer without aliasing or alignment assumptions.
void WriteFundamental(WriteBuffer& buffer, const TypePlan& plan, const unsigned char* value) {
  switch (plan.code) {
  case TDataType::kFloat_t: {
    float v;
    std::memcpy(&v, value, sizeof v);
    buffer.WriteFloat(v);
    return;
  }
  case TDataType::kDouble_t: {
    double v;
    std::memcpy(&v, value, sizeof v);
    buffer.WriteDouble(v);
    return;
  }
  case TDataType::kBool_t: {
    bool v;
    std::memcpy(&v, value, sizeof v);
    // Any true bool becomes exactly the byte 1.
    buffer.WriteUChar(v ? 1 : 0);
    return;
  }
  default:
    break;
  }
  // For example, a short has size 2 and goes through WriteUShort. A size other than 1, 2, 4 or 8
  // throws.
  switch (plan.size) {
  case 1:
    buffer.WriteUChar(*value);
    return;
  case 2: {
    std::uint16_t v;
    std::memcpy(&v, value, sizeof v);
    buffer.WriteUShort(v);
    return;
  }
  case 4: {
    std::uint32_t v;
    std::memcpy(&v, value, sizeof v);
    buffer.WriteUInt(v);
    return;
  }
  case 8: {
    std::uint64_t v;
    std::memcpy(&v, value, sizeof v);
    buffer.WriteULong64(v);
    return;
  }
  default:
    throw PersistError("type " + plan.name + " has an unsupported size of " +
                       std::to_string(plan.size) + " bytes");
  }
}

// Mirrors WriteFundamental byte for byte. Any nonzero stored byte reads back as true.
void ReadFundamental(ReadBuffer& buffer, const TypePlan& plan, unsigned char* value) {
  switch (plan.code) {
  case TDataType::kFloat_t: {
    const float v = buffer.ReadFloat();
    std::memcpy(value, &v, sizeof v);
    return;
  }
  case TDataType::kDouble_t: {
    const double v = buffer.ReadDouble();
    std::memcpy(value, &v, sizeof v);
    return;
  }
  case TDataType::kBool_t: {
    const bool v = buffer.ReadUChar() != 0;
    std::memcpy(value, &v, sizeof v);
    return;
  }
  default:
    break;
  }
  switch (plan.size) {
  case 1:
    *value = buffer.ReadUChar();
    return;
  case 2: {
    const std::uint16_t v = buffer.ReadUShort();
    std::memcpy(value, &v, sizeof v);
    return;
  }
  case 4: {
    const std::uint32_t v = buffer.ReadUInt();
    std::memcpy(value, &v, sizeof v);
    return;
  }
  case 8: {
    const std::uint64_t v = buffer.ReadULong64();
    std::memcpy(value, &v, sizeof v);
    return;
  }
  default:
    throw PersistError("type " + plan.name + " has an unsupported size of " +
                       std::to_string(plan.size) + " bytes");
  }
}

// Used in mismatch messages, for example "a (int, type 3)" for an int member.
std::string ElementSummary(const StreamerElement& element) {
  return element.name + " (" + element.typeName + ", type " + std::to_string(element.type) + ")";
}

} // namespace

namespace {

/// Whether ROOT class `derived` is `base` or derives from it, by the bases of their StreamerInfo
/// records (ROOT objects keep TObject first, so a pointer to one is a pointer to the other).
bool InheritsFrom(const std::string& derived, const std::string& base, int depth = 0) {
  // Walks the Base elements of the derived class's StreamerInfo depth first. Recursion gives up
  // past depth 16, and a class whose record is not found counts as unrelated.
  if (derived == base)
    return true;
  StreamerInfo info;
  if (depth > 16 || !FindStreamerInfo(derived, info))
    return false;
  for (const StreamerElement& element : info.elements) {
    if (element.kind == StreamerElement::Kind::Base &&
        InheritsFrom(element.name, base, depth + 1)) {
      return true;
    }
  }
  return false;
}

} // namespace

ObjectStreamer::ObjectStreamer() = default;
ObjectStreamer::~ObjectStreamer() = default;

std::string ObjectStreamer::StoredName(std::string_view typeName) {
  // The name a type is written under. BuildPlan replaces it for strings and for pointers to ROOT
  // objects.
  return StoredTypeName(typeName);
}

const TypePlan& ObjectStreamer::Plan(std::string_view typeName) {
  // fPlans is searched by the exact spelling given, before any trimming.
  auto found = fPlans.find(typeName);
  if (found != fPlans.end())
    return *found->second;
  // Held by unique_ptr so that the plan's address stays fixed while fPlans grows; other plans and
  // callers keep references to it.
  auto plan = std::make_unique<TypePlan>();
  plan->name = Trim(typeName);
  TypePlan& stored = *plan;
  // Inserted before BuildPlan runs. A type reached again while its own plan is being built
  // therefore gets this same, still incomplete, entry instead of recursing forever.
  fPlans.emplace(std::string(typeName), std::move(plan));
  try {
    BuildPlan(stored);
  } catch (...) {
    // On failure only this entry is removed, so a later call builds it from scratch. Plans of
    // inner types that did build stay cached.
    fPlans.erase(fPlans.find(typeName));
    throw;
  }
  return stored;
}

// Chooses the kind in a fixed order: fundamental, std::string, pointer, then types from the class
// registry. A registry type is Custom if it was registered with custom callbacks, Collection if it
// was registered with element access, and otherwise a plain Class described by its bases and data
// members.
void ObjectStreamer::BuildPlan(TypePlan& plan) {
  const std::string& name = plan.name;
  plan.storedName = StoredName(name);
  if (auto fundamental = TDataType::Find(name)) {
    plan.kind = TypePlan::Kind::Fundamental;
    plan.code = fundamental->GetType();
    plan.size = fundamental->Size();
    plan.streamerTypeName = fundamental->GetStreamerName();
    return;
  }
  if (name == "std::string" || name == "string") {
    plan.kind = TypePlan::Kind::String;
    plan.size = sizeof(std::string);
    // Both spellings are stored under ROOT's name "string".
    plan.storedName = "string";
    return;
  }
  // A trailing '*' makes a pointer: "TH1 *" trims to the pointee "TH1". A pointee in the class
  // registry gives a ClassPointer with its own plan. Otherwise a pointee with a StreamerInfo
  // record gives an ObjectPointer, stored under the pointee's name. Anything else throws.
  if (!name.empty() && name.back() == '*') {
    const std::string pointee = Trim(std::string_view(name).substr(0, name.size() - 1));
    plan.size = sizeof(void*);
    if (TClass::GetClass(pointee) != nullptr) {
      plan.kind = TypePlan::Kind::ClassPointer;
      plan.element = &Plan(pointee);
      return;
    }
    if (HasStreamerInfo(pointee)) {
      plan.kind = TypePlan::Kind::ObjectPointer;
      plan.storedName = pointee;
      return;
    }
    throw PersistError("pointer type " + name + ": class " + pointee +
                       " is neither registered nor a ROOT class");
  }
  const TClass* description = TClass::GetClass(name);
  if (description == nullptr) {
    throw PersistError("type " + name +
                       " is not in the class registry (is its dictionary loaded?)");
  }
  plan.description = description;
  // Uses the registry's canonical name, so an alias such as std::vector<int32_t> is stored as
  // std::vector<int>.
  plan.storedName = StoredName(description->GetName());
  plan.size = description->Size();
  // A version below 1 is raised to 1, so a class of version 0 is written and checked as version 1.
  plan.version = std::max<short>(1, description->GetClassVersion());
  // Also looked up by the canonical name, so an alias finds the access registered for the real
  // class.
  plan.access = ClassAccessTable::Instance().Find(description->GetName());
  if (plan.access != nullptr && plan.access->custom) {
    plan.kind = TypePlan::Kind::Custom;
    // A custom class takes its bases and members from its registration, not from the class
    // description. A TObject base only sets tobjectBase and keeps a null plan.
    for (const std::string& base : plan.access->custom->bases) {
      TypePlan::Part part;
      part.name = base;
      part.typeName = base;
      if (base == "TObject") {
        plan.tobjectBase = true;
      } else {
        part.plan = &Plan(base);
      }
      plan.bases.push_back(part);
    }
    for (const auto& [memberName, memberType] : plan.access->custom->members) {
      TypePlan::Part part;
      part.name = memberName;
      part.typeName = memberType;
      part.plan = &Plan(memberType);
      plan.members.push_back(part);
    }
    return;
  }
  if (plan.access != nullptr && plan.access->collection) {
    plan.kind = TypePlan::Kind::Collection;
    const CollectionAccess& collection = *plan.access->collection;
    // Any other container kind is refused at planning time, before a single byte is written.
    if (collection.kind != "vector" && collection.kind != "map") {
      throw PersistError("container " + name + " is a " + collection.kind +
                         "; only vector and map are stored");
    }
    plan.element = &Plan(collection.elementType);
    return;
  }
  // The registry marks this class as a collection, but no element access was registered, so it
  // cannot be streamed element by element.
  if (description->GetProperty("collection")) {
    throw PersistError("container " + name +
                       " has no element access registered (its dictionary must register it with "
                       "the streamer's collection helpers)");
  }
  plan.kind = TypePlan::Kind::Class;
  for (const TBaseClass& base : description->GetListOfBases()) {
    TypePlan::Part part;
    part.name = base.GetName();
    part.typeName = base.GetName();
    // GetDelta gives the offset of the base subobject. For a polymorphic class such as
    // test::Shapes it is nonzero, because the base follows the virtual table pointer.
    part.offset = base.GetDelta();
    if (base.GetName() == "TObject") {
      plan.tobjectBase = true;
    } else {
      part.plan = &Plan(base.GetName());
    }
    plan.bases.push_back(part);
  }
  for (const TDataMember& member : description->GetListOfDataMembers()) {
    TypePlan::Part part;
    part.name = member.GetName();
    part.typeName = member.GetTypeName();
    part.offset = member.GetOffset();
    part.plan = &Plan(member.GetTypeName());
    // For float grid[2][3], dims becomes {2, 3}, and the body then streams length floats one after
    // another.
    for (int d = 0; d < member.GetArrayDim(); ++d)
      part.dims.push_back(member.GetMaxIndex(d));
    part.length = member.GetArrayLength();
    // Arrays are accepted only of fundamental types, with at most 5 dimensions.
    if (!part.dims.empty() && part.plan->kind != TypePlan::Kind::Fundamental) {
      throw PersistError("class " + name + ": member " + part.name + " is an array of " +
                         part.typeName + "; only arrays of fundamental types are stored");
    }
    if (part.dims.size() > 5) {
      throw PersistError("class " + name + ": member " + part.name +
                         " has more than 5 array dimensions");
    }
    plan.members.push_back(part);
  }
}

// ---------------------------------------------------------------------------------------------
// Writing

void ObjectStreamer::WriteObject(WriteBuffer& buffer, std::string_view typeName,
                                 const void* object) {
  // A top-level class becomes a full record with header and version. WriteMembers is the form
  // without that header.
  WriteValue(buffer, Plan(typeName), static_cast<const unsigned char*>(object));
}

void ObjectStreamer::WriteValue(WriteBuffer& buffer, std::string_view typeName, const void* value) {
  WriteValue(buffer, Plan(typeName), static_cast<const unsigned char*>(value));
}

// Serves the member-only entry points, which stream a class body with no record around it, so the
// type must be Class or Custom.
const TypePlan& ObjectStreamer::ClassPlan(std::string_view className) {
  const TypePlan& plan = Plan(className);
  if (plan.kind != TypePlan::Kind::Class && plan.kind != TypePlan::Kind::Custom) {
    throw PersistError("type " + plan.name +
                       " is not a class; its members cannot be streamed alone");
  }
  return plan;
}

void ObjectStreamer::WriteMembers(WriteBuffer& buffer, std::string_view className,
                                  const void* object) {
  WriteBody(buffer, ClassPlan(className), static_cast<const unsigned char*>(object));
}

void ObjectStreamer::ReadMembers(ReadBuffer& buffer, std::string_view className, void* object) {
  const TypePlan& plan = ClassPlan(className);
  // Only reads are checked against a file's records; writes follow the dictionary as it is.
  Check(plan);
  ReadBody(buffer, plan, static_cast<unsigned char*>(object));
}

void ObjectStreamer::WriteRecord(WriteBuffer& buffer, const TypePlan& plan,
                                 const unsigned char* object) {
  // StartObject and EndObject bracket the body so that the buffer can prefix it with its byte
  // count and the class version.
  buffer.StartObject(plan.version);
  WriteBody(buffer, plan, object);
  buffer.EndObject();
}

void ObjectStreamer::WriteBody(WriteBuffer& buffer, const TypePlan& plan,
                               const unsigned char* object) {
  if (plan.kind == TypePlan::Kind::Custom) {
    // The callback gets this streamer back, so it can stream its nested values through the same
    // plans.
    plan.access->custom->write(*this, buffer, object);
  } else {
    for (const TypePlan::Part& base : plan.bases) {
      if (base.plan == nullptr) {
        buffer.WriteTObjectBase();
      } else {
        WriteRecord(buffer, *base.plan, object + base.offset);
      }
    }
    for (const TypePlan::Part& member : plan.members) {
      const unsigned char* at = object + member.offset;
      // Only members get this wrapper. A string that is a container element or a top-level value
      // goes through WriteValue as a bare TString.
      if (member.plan->kind == TypePlan::Kind::String) {
        // A std::string member is an STL member: a record around the TString.
        buffer.StartObject(kCollectionVersion);
        buffer.WriteTString(*reinterpret_cast<const std::string*>(at));
        buffer.EndObject();
        continue;
      }
      // Array elements lie next to each other, each member.plan->size bytes apart; a scalar runs
      // this loop once.
      for (int i = 0; i < member.length; ++i) {
        WriteValue(buffer, *member.plan, at + static_cast<std::size_t>(i) * member.plan->size);
      }
    }
  }
}

void ObjectStreamer::WriteValue(WriteBuffer& buffer, const TypePlan& plan,
                                const unsigned char* value) {
  switch (plan.kind) {
  case TypePlan::Kind::Fundamental:
    WriteFundamental(buffer, plan, value);
    return;
  case TypePlan::Kind::String:
    buffer.WriteTString(*reinterpret_cast<const std::string*>(value));
    return;
  case TypePlan::Kind::Class:
  case TypePlan::Kind::Custom:
    WriteRecord(buffer, plan, value);
    return;
  case TypePlan::Kind::Collection: {
    buffer.StartObject(kCollectionVersion);
    WriteCollectionBody(buffer, plan, value);
    buffer.EndObject();
    return;
  }
  case TypePlan::Kind::ObjectPointer: {
    // The dynamic class of each non-null object written is remembered, for example TH2F behind a
    // TH1*. CollectStreamerInfos later adds a record for it.
    const TObject* object = *reinterpret_cast<const TObject* const*>(value);
    if (object != nullptr)
      fDynamicClasses.insert(object->ClassName());
    buffer.WriteObjectPointer(object);
    return;
  }
  case TypePlan::Kind::ClassPointer: {
    const void* object = *reinterpret_cast<const void* const*>(value);
    // A null pointer is a single zero word. Otherwise a pointer record that names the pointee's
    // stored class wraps the pointee's full class record.
    if (object == nullptr) {
      buffer.WriteUInt(0);
      return;
    }
    buffer.StartObjectPointer(plan.element->storedName);
    WriteRecord(buffer, *plan.element, static_cast<const unsigned char*>(object));
    buffer.EndObjectPointer();
    return;
  }
  }
}

// ---------------------------------------------------------------------------------------------
// Reading

void ObjectStreamer::ReadObject(ReadBuffer& buffer, std::string_view typeName, void* object) {
  const TypePlan& plan = Plan(typeName);
  Check(plan);
  ReadValue(buffer, plan, static_cast<unsigned char*>(object));
}

void ObjectStreamer::ReadValue(ReadBuffer& buffer, std::string_view typeName, void* value) {
  ReadValue(buffer, Plan(typeName), static_cast<unsigned char*>(value));
}

// Reads the header expected for plan.storedName and rejects a record that has no byte count or
// whose version differs from the dictionary's. It then reads the body and requires it to end
// exactly at the header's end offset. Each failure goes through FailAt with the record's start
// offset.
void ObjectStreamer::ReadRecord(ReadBuffer& buffer, const TypePlan& plan, unsigned char* object) {
  const std::size_t start = buffer.Offset();
  const ObjectHeader header = buffer.ReadObjectHeader(plan.storedName.c_str());
  if (header.end < 0) {
    buffer.FailAt(start, "record of class " + plan.name + " has no byte count");
  }
  if (header.version != plan.version) {
    buffer.FailAt(start, "class " + plan.name + " is stored with class version " +
                             std::to_string(header.version) + ", the dictionary has version " +
                             std::to_string(plan.version));
  }
  ReadBody(buffer, plan, object);
  if (static_cast<std::int64_t>(buffer.Offset()) != header.end) {
    // The size held is computed as the header's end minus the record start, and the size used as
    // the bytes actually consumed.
    buffer.FailAt(start, "record of class " + plan.name + " holds " +
                             std::to_string(header.end - static_cast<std::int64_t>(start)) +
                             " bytes, its members took " + std::to_string(buffer.Offset() - start));
  }
}

void ObjectStreamer::ReadBody(ReadBuffer& buffer, const TypePlan& plan, unsigned char* object) {
  if (plan.kind == TypePlan::Kind::Custom) {
    plan.access->custom->read(*this, buffer, object);
  } else {
    for (const TypePlan::Part& base : plan.bases) {
      if (base.plan == nullptr) {
        buffer.ReadTObjectBase();
      } else {
        ReadRecord(buffer, *base.plan, object + base.offset);
      }
    }
    for (const TypePlan::Part& member : plan.members) {
      unsigned char* at = object + member.offset;
      if (member.plan->kind == TypePlan::Kind::String) {
        // The record around a string member is not checked for its version; only its end offset is
        // verified.
        const std::size_t start = buffer.Offset();
        const ObjectHeader header = buffer.ReadObjectHeader("string");
        *reinterpret_cast<std::string*>(at) = buffer.ReadTString();
        if (static_cast<std::int64_t>(buffer.Offset()) != header.end) {
          buffer.FailAt(start, "string member " + member.name + " of class " + plan.name +
                                   " has a wrong byte count");
        }
        continue;
      }
      for (int i = 0; i < member.length; ++i) {
        ReadValue(buffer, *member.plan, at + static_cast<std::size_t>(i) * member.plan->size);
      }
    }
  }
}

void ObjectStreamer::ReadValue(ReadBuffer& buffer, const TypePlan& plan, unsigned char* value) {
  switch (plan.kind) {
  case TypePlan::Kind::Fundamental:
    ReadFundamental(buffer, plan, value);
    return;
  case TypePlan::Kind::String:
    *reinterpret_cast<std::string*>(value) = buffer.ReadTString();
    return;
  case TypePlan::Kind::Class:
  case TypePlan::Kind::Custom:
    ReadRecord(buffer, plan, value);
    return;
  // Framed like a class record, but without a version comparison.
  case TypePlan::Kind::Collection: {
    const std::size_t start = buffer.Offset();
    const ObjectHeader header = buffer.ReadObjectHeader(plan.storedName.c_str());
    if (header.end < 0)
      buffer.FailAt(start, "container " + plan.name + " has no byte count");
    ReadCollectionBody(buffer, plan, value);
    if (static_cast<std::int64_t>(buffer.Offset()) != header.end) {
      buffer.FailAt(start, "container " + plan.name + " record does not end after its elements");
    }
    return;
  }
  case TypePlan::Kind::ObjectPointer: {
    const std::size_t start = buffer.Offset();
    ObjectRef ref = buffer.ReadObjectPointer();
    auto** slot = reinterpret_cast<TObject**>(value);
    // A null object that also has no class name stands for a null pointer.
    if (ref.object == nullptr && ref.className.empty()) {
      *slot = nullptr;
      return;
    }
    // Only an object that this read created and hands over is accepted.
    if (!ref.owned) {
      buffer.FailAt(start, "pointer to " + plan.storedName +
                               ": a shared or unreadable object is not supported here");
    }
    // The stored class must be the declared one or derive from it through its StreamerInfo bases,
    // so a TH2F may fill a TH1* slot.
    if (!InheritsFrom(ref.className, plan.storedName)) {
      buffer.FailAt(start, "pointer to " + plan.storedName + " holds an object of class " +
                               ref.className + ", which does not derive from it");
    }
    *slot = ref.owned.release();
    return;
  }
  case TypePlan::Kind::ClassPointer: {
    const std::size_t start = buffer.Offset();
    const PointerHeader header = buffer.ReadPointerHeader();
    auto** slot = reinterpret_cast<void**>(value);
    if (header.kind == PointerHeader::Kind::Null) {
      *slot = nullptr;
      return;
    }
    // Only a newly written object is accepted; a back-reference to an object read earlier is
    // refused.
    if (header.kind != PointerHeader::Kind::NewObject) {
      buffer.FailAt(start, "pointer to " + plan.element->name +
                               ": a reference to an object read before is not supported");
    }
    if (header.className != plan.element->storedName) {
      buffer.FailAt(start, "pointer to " + plan.element->name + " holds an object of class " +
                               header.className);
    }
    // The object is allocated through the registry and destroyed again if its record or byte count
    // is rejected. The slot is set only when the whole read succeeds.
    const TClass& description = *plan.element->description;
    void* object = description.New();
    try {
      ReadRecord(buffer, *plan.element, static_cast<unsigned char*>(object));
    } catch (...) {
      description.Destructor(object);
      throw;
    }
    if (buffer.Offset() != header.end) {
      description.Destructor(object);
      buffer.FailAt(start, "object pointer to " + plan.element->name + " has a wrong byte count");
    }
    *slot = object;
    return;
  }
  }
}

// ---------------------------------------------------------------------------------------------
// Container bodies: the count, then the elements. A container inside a container has no record
// of its own, and the entries of a map are the pair's members without the pair's record (as
// ROOT writes them object-wise).

void ObjectStreamer::WriteCollectionBody(WriteBuffer& buffer, const TypePlan& plan,
                                         const unsigned char* value) {
  const CollectionAccess& collection = *plan.access->collection;
  const std::size_t count = collection.size(value);
  // The count must fit the signed 32-bit count word; a container of 2^31 elements throws.
  if (count > 0x7FFFFFFF) {
    throw PersistError("container " + plan.name + " holds " + std::to_string(count) +
                       " elements, more than a record can count");
  }
  buffer.WriteInt(static_cast<std::int32_t>(count));
  const TypePlan& element = *plan.element;
  const bool isMap = collection.kind == "map";
  // For vector<vector<float>> holding {{1, 2}, {}, {3.5}}, this writes the count 3, then three
  // bare bodies: count 2 with 1 and 2, count 0, and count 1 with 3.5. A pair in a map is a Class
  // plan, so only its first and second members follow each other.
  collection.forEach(value, [&](const void* item) {
    const auto* at = static_cast<const unsigned char*>(item);
    if (element.kind == TypePlan::Kind::Collection) {
      WriteCollectionBody(buffer, element, at);
    } else if (isMap && element.kind == TypePlan::Kind::Class) {
      WriteBody(buffer, element, at);
    } else {
      WriteValue(buffer, element, at);
    }
  });
}

void ObjectStreamer::ReadCollectionBody(ReadBuffer& buffer, const TypePlan& plan,
                                        unsigned char* value) {
  const std::size_t start = buffer.Offset();
  const std::int32_t count = buffer.ReadInt();
  // Rejects a negative count, or one larger than the bytes left in the buffer, before the
  // container is cleared and grown.
  if (count < 0 || static_cast<std::size_t>(count) > buffer.Remaining()) {
    buffer.FailAt(start, "container " + plan.name + " claims " + std::to_string(count) +
                             " elements, more than its record holds");
  }
  const CollectionAccess& collection = *plan.access->collection;
  // Emptied first, so reading replaces the container's contents instead of adding to them.
  collection.clear(value);
  const TypePlan& element = *plan.element;
  const bool isMap = collection.kind == "map";
  // append supplies count new elements to the callback, one after another, and each is read with
  // the same three encodings used for writing.
  collection.append(value, static_cast<std::size_t>(count), [&](void* item) {
    auto* at = static_cast<unsigned char*>(item);
    if (element.kind == TypePlan::Kind::Collection) {
      ReadCollectionBody(buffer, element, at);
    } else if (isMap && element.kind == TypePlan::Kind::Class) {
      ReadBody(buffer, element, at);
    } else {
      ReadValue(buffer, element, at);
    }
  });
}

// ---------------------------------------------------------------------------------------------
// StreamerInfo

StreamerInfo ObjectStreamer::MakeStreamerInfo(std::string_view className) {
  const TypePlan& plan = Plan(className);
  if (plan.kind != TypePlan::Kind::Class && plan.kind != TypePlan::Kind::Custom) {
    throw PersistError("type " + plan.name + " is not a class with a StreamerInfo record");
  }
  return InfoOf(plan);
}

StreamerInfo ObjectStreamer::InfoOf(const TypePlan& plan) {
  // The class registry's builder, told the stored forms of classes with streamers of their own.
  return root::MakeStreamerInfo(
      *plan.description, [](const TClass& description) -> std::optional<StoredForm> {
        // Classes without custom callbacks return nullopt, which leaves them to the builder's own
        // description.
        const ClassAccess* access = ClassAccessTable::Instance().Find(description.GetName());
        if (access == nullptr || !access->custom)
          return std::nullopt;
        return StoredForm{access->custom->bases, access->custom->members,
                          access->custom->isTObject};
      });
}

// Adds the records of every class reachable from typeName, then those of the dynamic classes of
// ROOT objects this streamer has written so far. Called before those writes, it misses the dynamic
// classes.
void ObjectStreamer::CollectStreamerInfos(std::string_view typeName, StreamerInfoSet& infos) {
  std::vector<const TypePlan*> seen;
  Collect(Plan(typeName), infos, seen);
  for (const std::string& dynamic : fDynamicClasses)
    infos.AddClass(dynamic);
}

// seen stops repeats and cycles. Bases and members are collected before the class itself, so a
// class's record follows the records of the classes it uses, and Contains keeps a record from
// being added twice.
void ObjectStreamer::Collect(const TypePlan& plan, StreamerInfoSet& infos,
                             std::vector<const TypePlan*>& seen) {
  if (std::find(seen.begin(), seen.end(), &plan) != seen.end())
    return;
  seen.push_back(&plan);
  switch (plan.kind) {
  case TypePlan::Kind::Fundamental:
  case TypePlan::Kind::String:
    return;
  case TypePlan::Kind::ObjectPointer:
    // A ROOT class is added by name only; no record is built for it here.
    infos.AddClass(plan.storedName);
    return;
  case TypePlan::Kind::Collection:
  case TypePlan::Kind::ClassPointer:
    Collect(*plan.element, infos, seen);
    return;
  case TypePlan::Kind::Class:
  case TypePlan::Kind::Custom:
    if (plan.tobjectBase)
      infos.AddClass("TObject");
    for (const TypePlan::Part& base : plan.bases) {
      if (base.plan != nullptr)
        Collect(*base.plan, infos, seen);
    }
    for (const TypePlan::Part& member : plan.members)
      Collect(*member.plan, infos, seen);
    if (!infos.Contains(plan.storedName))
      infos.Add(InfoOf(plan));
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// Checks against the file's records

void ObjectStreamer::SetStoredStreamerInfos(const std::vector<StreamerInfo>* stored,
                                            std::string fileName) {
  // The vector is kept by pointer, so it has to outlive the reads that follow; passing null turns
  // checking off. fChecked is cleared so that each class is checked again against the new file.
  fStored = stored;
  fStoredFile = std::move(fileName);
  fChecked.clear();
}

void ObjectStreamer::CheckStoredType(std::string_view typeName) {
  Check(Plan(typeName));
}

// Compares the class version first. It then compares the elements pairwise on name, type name,
// type code and array length, and finally the element counts. Any difference throws a PersistError
// that names the file and the class. Pointers to ROOT objects, fundamentals and strings are not
// checked.
void ObjectStreamer::Check(const TypePlan& plan) {
  if (fStored == nullptr)
    return;
  if (fChecked.count(&plan) != 0)
    return;
  // Marked before recursing, so a cycle of classes ends after one visit each.
  fChecked[&plan] = true;
  switch (plan.kind) {
  case TypePlan::Kind::Fundamental:
  case TypePlan::Kind::String:
  case TypePlan::Kind::ObjectPointer:
    return;
  case TypePlan::Kind::Collection:
  case TypePlan::Kind::ClassPointer:
    Check(*plan.element);
    return;
  case TypePlan::Kind::Class:
  case TypePlan::Kind::Custom:
    break;
  }
  const StreamerInfo* stored = nullptr;
  for (const StreamerInfo& info : *fStored) {
    if (info.className == plan.storedName) {
      stored = &info;
      break;
    }
  }
  const std::string where = "file " + fStoredFile + ": class " + plan.name;
  if (stored == nullptr) {
    // A class with no record in the file is refused outright rather than read unchecked.
    throw PersistError(where + " has no StreamerInfo record in the file; refusing to read it");
  }
  const StreamerInfo expected = InfoOf(plan);
  if (stored->classVersion != expected.classVersion) {
    throw PersistError(where + " is stored with class version " +
                       std::to_string(stored->classVersion) + ", the dictionary has version " +
                       std::to_string(expected.classVersion));
  }
  // The shared prefix is compared first, so a changed element is reported before any difference in
  // length. Example: a file missing the last of test::Simple's three members passes two
  // comparisons, then reports that the file stores 2 members and that the dictionary also has s.
  const std::size_t common = std::min(stored->elements.size(), expected.elements.size());
  for (std::size_t i = 0; i < common; ++i) {
    const StreamerElement& a = stored->elements[i];
    const StreamerElement& b = expected.elements[i];
    if (a.name != b.name || a.typeName != b.typeName || a.type != b.type ||
        a.arrayLength != b.arrayLength) {
      throw PersistError(where + ": stored member " + std::to_string(i) + " is " +
                         ElementSummary(a) + ", the dictionary has " + ElementSummary(b));
    }
  }
  if (stored->elements.size() != expected.elements.size()) {
    const bool fileHasMore = stored->elements.size() > expected.elements.size();
    const StreamerElement& extra =
        fileHasMore ? stored->elements[common] : expected.elements[common];
    throw PersistError(where + ": the file stores " + std::to_string(stored->elements.size()) +
                       " members, the dictionary has " + std::to_string(expected.elements.size()) +
                       " (" + (fileHasMore ? "the file" : "the dictionary") + " also has " +
                       ElementSummary(extra) + ")");
  }
  // Bases and members are checked only after the class itself has passed.
  for (const TypePlan::Part& base : plan.bases) {
    if (base.plan != nullptr)
      Check(*base.plan);
  }
  for (const TypePlan::Part& member : plan.members)
    Check(*member.plan);
}

} // namespace root::persist
