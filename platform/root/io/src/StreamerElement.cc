/*
 * Builds StreamerElement descriptions of class members with one factory per member kind. Each
 * factory fills the name, title, type code, byte size and type name that WriteElement later
 * serializes. Array and pointer type codes are derived by adding kOffsetL or kOffsetP to the basic
 * code. RecordClassName and RecordVersion choose the record class and version written for each
 * kind, so they must stay in step with KindsByRecordClass and ReadElement in StreamerInfo.cc.
 */
#include "root/StreamerElement.h"

namespace root {

namespace {
// Returns the byte width of a basic type code, or 0 for any code not listed, including codes
// already shifted by an offset.
std::int32_t BasicSize(std::int32_t typeCode) {
  switch (typeCode) {
  case kChar:
  case kUChar:
  case kBool:
    return 1;
  case kShort:
  case kUShort:
    return 2;
  case kInt:
  case kUInt:
  case kFloat:
  case kCounter:
  case kBits:
  case kFloat16:
    return 4;
  case kLong:
  case kULong:
  case kDouble:
  case kDouble32:
  case kLong64:
  case kULong64:
    return 8;
  default:
    return 0;
  }
}
} // namespace

StreamerElement StreamerElement::MakeBase(const std::string& baseClass, std::int32_t version,
                                          const std::string& title) {
  StreamerElement element;
  element.kind = Kind::Base;
  element.name = baseClass;
  element.title = title;
  // TObject and TNamed bases get their own type codes; any other base class gets kBase.
  element.type = baseClass == "TObject" ? kTObject : baseClass == "TNamed" ? kTNamed : kBase;
  element.typeName = "BASE";
  element.baseVersion = version;
  return element;
}

StreamerElement StreamerElement::MakeBasic(const std::string& name, std::int32_t typeCode,
                                           const std::string& typeName, std::int32_t arrayLength,
                                           const std::string& title) {
  StreamerElement element;
  element.kind = Kind::BasicType;
  element.name = name;
  element.title = title;
  element.type = typeCode;
  element.typeName = typeName;
  element.size = BasicSize(typeCode);
  // A positive length makes a one-dimensional fixed array: the code is shifted by kOffsetL and
  // size scales, e.g. a 4-byte kInt with length 3 gives size 12 and maxIndex[0] = 3. Zero or a
  // negative length leaves a scalar.
  if (arrayLength > 0) {
    element.type += kOffsetL;
    element.arrayLength = arrayLength;
    element.arrayDim = 1;
    element.maxIndex[0] = arrayLength;
    element.size *= arrayLength;
  }
  return element;
}

StreamerElement StreamerElement::MakeBasicPointer(const std::string& name, std::int32_t typeCode,
                                                  const std::string& typeName,
                                                  const std::string& countName,
                                                  const std::string& countClass,
                                                  std::int32_t countVersion) {
  StreamerElement element;
  element.kind = Kind::BasicPointer;
  element.name = name;
  // The title carries the count member in brackets, e.g. count "fN" gives "[fN]"; ComputeChecksum
  // hashes the text between the brackets.
  element.title = "[" + countName + "]";
  element.type = kOffsetP + typeCode;
  // size is the width of one item; the number of items is given by the member named in countName.
  element.size = BasicSize(typeCode);
  element.typeName = typeName + "*";
  element.countName = countName;
  element.countClass = countClass;
  element.countVersion = countVersion;
  return element;
}

StreamerElement StreamerElement::MakeString(const std::string& name, const std::string& title) {
  StreamerElement element;
  element.kind = Kind::String;
  element.name = name;
  element.title = title;
  element.type = kTString;
  element.size = 24;
  element.typeName = "TString";
  return element;
}

StreamerElement StreamerElement::MakeStdString(const std::string& name, const std::string& title) {
  StreamerElement element;
  element.kind = Kind::STLString;
  element.name = name;
  element.title = title;
  element.type = kSTL;
  element.size = 32;
  element.typeName = "string";
  element.stlType = kSTLstring;
  element.contentType = kSTLstring;
  return element;
}

StreamerElement StreamerElement::MakeObject(const std::string& name, const std::string& className,
                                            bool isTObject, const std::string& title) {
  StreamerElement element;
  // isTObject picks both the kind and the type code, kObject or kAny, and so the record class that
  // gets written.
  element.kind = isTObject ? Kind::Object : Kind::ObjectAny;
  element.name = name;
  element.title = title;
  element.type = isTObject ? kObject : kAny;
  element.typeName = className;
  return element;
}

StreamerElement StreamerElement::MakeObjectPointer(const std::string& name,
                                                   const std::string& className, bool nullable,
                                                   const std::string& title) {
  StreamerElement element;
  element.kind = Kind::ObjectPointer;
  element.name = name;
  element.title = title;
  // nullable selects kObjectP, otherwise kObjectp; the kind is ObjectPointer either way, and no
  // factory here yields ObjectAnyPointer.
  element.type = nullable ? kObjectP : kObjectp;
  element.size = 8;
  element.typeName = className + "*";
  return element;
}

StreamerElement StreamerElement::MakeSTL(const std::string& name, std::int32_t stlType,
                                         const std::string& typeName, std::int32_t contentType,
                                         const std::string& title) {
  StreamerElement element;
  element.kind = Kind::STL;
  element.name = name;
  element.title = title;
  element.type = kSTL;
  element.size = 24;
  element.typeName = typeName;
  element.stlType = stlType;
  element.contentType = contentType;
  return element;
}

const char* StreamerElement::RecordClassName() const {
  switch (kind) {
  case Kind::Base:
    return "TStreamerBase";
  case Kind::BasicType:
    return "TStreamerBasicType";
  case Kind::BasicPointer:
    return "TStreamerBasicPointer";
  case Kind::Object:
    return "TStreamerObject";
  case Kind::ObjectAny:
    return "TStreamerObjectAny";
  case Kind::ObjectPointer:
    return "TStreamerObjectPointer";
  case Kind::ObjectAnyPointer:
    return "TStreamerObjectAnyPointer";
  case Kind::String:
    return "TStreamerString";
  case Kind::STL:
    return "TStreamerSTL";
  case Kind::STLString:
    return "TStreamerSTLstring";
  case Kind::Loop:
    return "TStreamerLoop";
  }
  return "TStreamerElement";
}

// ReadElement reads baseVersion only from Base records above version 2, so Base must stay at 3 for
// it to round-trip.
std::int16_t StreamerElement::RecordVersion() const {
  return (kind == Kind::Base || kind == Kind::STL) ? 3 : 2;
}

} // namespace root
