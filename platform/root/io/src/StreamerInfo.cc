/*
 * Serializes a class description to and from a buffer of nested, versioned objects and computes
 * its checksum. Write emits a TNamed part with the class name, then the checksum, the class
 * version and a TObjArray of element records from WriteElement. Read walks the same layout, maps
 * each record's class name to a Kind through KindsByRecordClass and hands the body to ReadElement.
 * Each StartObject on the write side pairs with an EndObject, and each ReadObjectHeader on the
 * read side pairs with an EndObject check, so writer and reader must nest the same parts in the
 * same order.
 */
#include "root/StreamerInfo.h"

#include "root/ReadBuffer.h"
#include "root/WriteBuffer.h"

#include <map>

namespace root {

namespace {
// Folds each byte into id as id*3 + byte with unsigned wraparound; e.g. from 0, "AB" gives 65 and
// then 65*3+66 = 261.
void Hash(std::uint32_t& id, const std::string& text) {
  for (const char c : text)
    id = id * 3 + static_cast<std::uint32_t>(static_cast<unsigned char>(c));
}

// The inverse of RecordClassName; Read skips a record whose class is missing here instead of
// failing.
const std::map<std::string, StreamerElement::Kind>& KindsByRecordClass() {
  using Kind = StreamerElement::Kind;
  static const std::map<std::string, Kind> kinds = {
      {"TStreamerBase", Kind::Base},
      {"TStreamerBasicType", Kind::BasicType},
      {"TStreamerBasicPointer", Kind::BasicPointer},
      {"TStreamerObject", Kind::Object},
      {"TStreamerObjectAny", Kind::ObjectAny},
      {"TStreamerObjectPointer", Kind::ObjectPointer},
      {"TStreamerObjectAnyPointer", Kind::ObjectAnyPointer},
      {"TStreamerString", Kind::String},
      {"TStreamerSTL", Kind::STL},
      {"TStreamerSTLstring", Kind::STLString},
      {"TStreamerLoop", Kind::Loop},
  };
  return kinds;
}

// The TStreamerElement part shared by every element record (version 4).
void WriteElementBase(WriteBuffer& buffer, const StreamerElement& element) {
  // The field order must match ReadElementBase: the TNamed part, four ints, every maxIndex slot,
  // then the type name.
  buffer.StartObject(4);
  buffer.StartObject(1); // TNamed
  buffer.WriteTObjectBase();
  buffer.WriteTString(element.name);
  buffer.WriteTString(element.title);
  buffer.EndObject();
  buffer.WriteInt(element.type);
  buffer.WriteInt(element.size);
  buffer.WriteInt(element.arrayLength);
  buffer.WriteInt(element.arrayDim);
  for (const std::int32_t index : element.maxIndex)
    buffer.WriteInt(index);
  buffer.WriteTString(element.typeName);
  buffer.EndObject();
}

void ReadElementBase(ReadBuffer& buffer, StreamerElement& element) {
  const ObjectHeader header = buffer.ReadObjectHeader("TStreamerElement");
  const ObjectHeader named = buffer.ReadObjectHeader("TNamed");
  buffer.ReadTObjectBase();
  element.name = buffer.ReadTString();
  element.title = buffer.ReadTString();
  buffer.EndObject(named, "TNamed");
  element.type = buffer.ReadInt();
  element.size = buffer.ReadInt();
  element.arrayLength = buffer.ReadInt();
  element.arrayDim = buffer.ReadInt();
  // A version-1 record stores maxIndex as a count followed by that many ints, and counts outside 0
  // to 5 are rejected; later versions store every slot with no count.
  if (header.version == 1) {
    const std::int32_t count = buffer.ReadInt(); // fMaxIndex as a counted array
    if (count < 0 || count > 5)
      buffer.Fail("bad fMaxIndex length " + std::to_string(count));
    for (std::int32_t i = 0; i < count; ++i)
      element.maxIndex[static_cast<std::size_t>(i)] = buffer.ReadInt();
  } else {
    for (std::int32_t& index : element.maxIndex)
      index = buffer.ReadInt();
  }
  element.typeName = buffer.ReadTString();
  buffer.EndObject(header, "TStreamerElement"); // skips fields of other versions
}

void WriteElement(WriteBuffer& buffer, const StreamerElement& element) {
  using Kind = StreamerElement::Kind;
  // The record is wrapped in a pointer tagged with its class name, and Read chooses the Kind from
  // that name.
  buffer.StartObjectPointer(element.RecordClassName());
  buffer.StartObject(element.RecordVersion());
  // An STLString record nests a whole version-3 TStreamerSTL part, holding the base fields plus
  // stlType and contentType, inside its own object.
  if (element.kind == Kind::STLString) {
    buffer.StartObject(3); // the TStreamerSTL part
    WriteElementBase(buffer, element);
    buffer.WriteInt(element.stlType);
    buffer.WriteInt(element.contentType);
    buffer.EndObject();
  } else {
    WriteElementBase(buffer, element);
  }
  // Kind-specific trailing fields; kinds not listed write nothing after the base part.
  switch (element.kind) {
  case Kind::Base:
    buffer.WriteInt(element.baseVersion);
    break;
  case Kind::BasicPointer:
  case Kind::Loop:
    buffer.WriteInt(element.countVersion);
    buffer.WriteTString(element.countName);
    buffer.WriteTString(element.countClass);
    break;
  case Kind::STL:
    buffer.WriteInt(element.stlType);
    buffer.WriteInt(element.contentType);
    break;
  default:
    break;
  }
  buffer.EndObject();
  buffer.EndObjectPointer();
}

StreamerElement ReadElement(ReadBuffer& buffer, StreamerElement::Kind kind,
                            const std::string& recordClass) {
  using Kind = StreamerElement::Kind;
  StreamerElement element;
  element.kind = kind;
  const ObjectHeader header = buffer.ReadObjectHeader(recordClass.c_str());
  if (kind == Kind::STLString) {
    const ObjectHeader stl = buffer.ReadObjectHeader("TStreamerSTL");
    ReadElementBase(buffer, element);
    element.stlType = buffer.ReadInt();
    element.contentType = buffer.ReadInt();
    buffer.EndObject(stl, "TStreamerSTL");
  } else {
    ReadElementBase(buffer, element);
  }
  switch (kind) {
  case Kind::Base:
    // Base records of version 2 or lower carry no baseVersion, so the field keeps the value from a
    // default-constructed element.
    if (header.version > 2)
      element.baseVersion = buffer.ReadInt();
    break;
  case Kind::BasicPointer:
  case Kind::Loop:
    element.countVersion = buffer.ReadInt();
    element.countName = buffer.ReadTString();
    element.countClass = buffer.ReadTString();
    break;
  case Kind::STL:
    element.stlType = buffer.ReadInt();
    element.contentType = buffer.ReadInt();
    break;
  default:
    break;
  }
  buffer.EndObject(header, recordClass.c_str());
  return element;
}
} // namespace

// Hashes the class name, then each element in order. A base adds its name and then its own
// checksum from baseChecksum. Any other element adds its name, its type name, up to five array
// bounds and the bracketed count name from its title. Changing any input or its order changes
// every checksum this produces.
std::uint32_t StreamerInfo::ComputeChecksum(
    const std::function<std::uint32_t(const std::string&)>& baseChecksum) const {
  std::uint32_t id = 0;
  Hash(id, className);
  for (const StreamerElement& element : elements) {
    if (element.kind == StreamerElement::Kind::Base) {
      Hash(id, element.name);
      id = id * 3 + baseChecksum(element.name);
      continue;
    }
    Hash(id, element.name);
    Hash(id, element.typeName);
    for (std::int32_t dim = 0; dim < element.arrayDim && dim < 5; ++dim)
      id = id * 3 + static_cast<std::uint32_t>(element.maxIndex[static_cast<std::size_t>(dim)]);
    // A title "[fN] entries" adds the hash of "fN"; a '[' with no ']' after it adds nothing.
    const auto open = element.title.find('[');
    if (open != std::string::npos) {
      const auto close = element.title.find(']', open);
      if (close != std::string::npos)
        Hash(id, element.title.substr(open + 1, close - open - 1));
    }
  }
  return id;
}

void StreamerInfo::Write(WriteBuffer& buffer) const {
  buffer.StartObject(9);
  buffer.StartObject(1); // TNamed: class name, empty title
  buffer.WriteTObjectBase();
  buffer.WriteTString(className);
  buffer.WriteTString("");
  buffer.EndObject();
  buffer.WriteUInt(checksum);
  buffer.WriteInt(classVersion);
  // fElements: a TObjArray of the element records.
  buffer.StartObjectPointer("TObjArray");
  buffer.StartObject(3);
  buffer.WriteTObjectBase();
  buffer.WriteTString("");
  buffer.WriteInt(static_cast<std::int32_t>(elements.size()));
  buffer.WriteInt(0);
  for (const StreamerElement& element : elements)
    WriteElement(buffer, element);
  buffer.EndObject();
  buffer.EndObjectPointer();
  buffer.EndObject();
}

// Reads the body only, with the outer object header already read by the caller and its version
// passed in; versions below 2 are rejected.
StreamerInfo StreamerInfo::Read(ReadBuffer& buffer, int version) {
  if (version < 2)
    buffer.Fail("unsupported TStreamerInfo version " + std::to_string(version));
  StreamerInfo info;
  const ObjectHeader named = buffer.ReadObjectHeader("TNamed");
  buffer.ReadTObjectBase();
  info.className = buffer.ReadTString();
  buffer.ReadTString();
  buffer.EndObject(named, "TNamed");
  info.checksum = buffer.ReadUInt();
  info.classVersion = buffer.ReadInt();
  const PointerHeader array = buffer.ReadPointerHeader();
  // A null array pointer gives an info with no elements rather than an error.
  if (array.kind == PointerHeader::Kind::Null)
    return info;
  if (array.kind != PointerHeader::Kind::NewObject || array.className != "TObjArray")
    buffer.Fail("StreamerInfo of " + info.className + " has no element array");
  const ObjectHeader arrayHeader = buffer.ReadObjectHeader("TObjArray");
  buffer.ReadTObjectBase();
  buffer.ReadTString();
  const std::int32_t count = buffer.ReadInt();
  buffer.ReadInt(); // lower bound
  // The check treats each entry as taking at least 4 bytes, e.g. with 40 bytes left a count above
  // 10 is rejected.
  if (count < 0 || static_cast<std::size_t>(count) > buffer.Remaining() / 4)
    buffer.Fail("bad element count " + std::to_string(count) + " in the StreamerInfo of " +
                info.className);
  for (std::int32_t i = 0; i < count; ++i) {
    const PointerHeader pointer = buffer.ReadPointerHeader();
    if (pointer.kind != PointerHeader::Kind::NewObject)
      continue;
    const auto& kinds = KindsByRecordClass();
    auto kind = kinds.find(pointer.className);
    // An unknown record class is not parsed, but SetOffset below still jumps to the end of its
    // record, so the following entries still line up.
    if (kind != kinds.end())
      info.elements.push_back(ReadElement(buffer, kind->second, pointer.className));
    // An offset past pointer.end means the record was longer than its declared size; otherwise any
    // unread trailing fields are skipped.
    if (buffer.Offset() > pointer.end)
      buffer.Fail("element record runs past its byte count");
    buffer.SetOffset(pointer.end);
  }
  buffer.EndObject(arrayHeader, "TObjArray");
  if (buffer.Offset() > array.end)
    buffer.Fail("element array runs past its byte count");
  buffer.SetOffset(array.end);
  return info;
}

// Returns the first element with that name, or nullptr; the pointer is valid only while elements
// is not changed.
const StreamerElement* StreamerInfo::FindElement(const std::string& name) const {
  for (const StreamerElement& element : elements)
    if (element.name == name)
      return &element;
  return nullptr;
}

} // namespace root
