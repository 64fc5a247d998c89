#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace root {

/// ROOT's type codes of StreamerInfo elements (fType).
enum StreamerType : std::int32_t {
  kBase = 0,
  kChar = 1,
  kShort = 2,
  kInt = 3,
  kLong = 4,
  kFloat = 5,
  kCounter = 6,
  kCharStar = 7,
  kDouble = 8,
  kDouble32 = 9,
  kUChar = 11,
  kUShort = 12,
  kUInt = 13,
  kULong = 14,
  kBits = 15,
  kLong64 = 16,
  kULong64 = 17,
  kBool = 18,
  kFloat16 = 19,
  kOffsetL = 20, ///< + basic type: fixed array
  kOffsetP = 40, ///< + basic type: `[count]` pointer array
  kObject = 61,
  kAny = 62,
  kObjectp = 63, ///< `->` pointer, written inline
  kObjectP = 64, ///< nullable pointer
  kTString = 65,
  kTObject = 66,
  kTNamed = 67,
  kAnyp = 68,        ///< `->` pointer to a non-TObject class
  kAnyP = 69,        ///< nullable pointer to a non-TObject class
  kSTL = 500,        ///< STL container or std::string (TStreamerSTL)
  kStreamLoop = 501, ///< `[count]` array of objects (TStreamerLoop)
};

/// ROOT's STL container codes (fSTLtype of TStreamerSTL).
enum STLType : std::int32_t {
  kSTLvector = 1,
  kSTLlist = 2,
  kSTLdeque = 3,
  kSTLmap = 4,
  kSTLmultimap = 5,
  kSTLset = 6,
  kSTLmultiset = 7,
  kSTLbitset = 8,
  kSTLstring = 365,
};

/// One member (or base) of a StreamerInfo, as ROOT's TStreamerElement family records it.
struct StreamerElement {
  /// Which TStreamer* record describes the element on file.
  enum class Kind {
    Base,             ///< TStreamerBase: a base class (name = type name = base class)
    BasicType,        ///< TStreamerBasicType: a basic value or fixed array of them
    BasicPointer,     ///< TStreamerBasicPointer: `[count]` array of basic values
    Object,           ///< TStreamerObject: an embedded TObject-derived object (fType 61)
    ObjectAny,        ///< TStreamerObjectAny: an embedded object of any class (fType 62)
    ObjectPointer,    ///< TStreamerObjectPointer: pointer to a TObject (fType 63 or 64)
    ObjectAnyPointer, ///< TStreamerObjectAnyPointer: pointer to a non-TObject (fType 68/69)
    String,           ///< TStreamerString: a TString (fType 65)
    STL,              ///< TStreamerSTL: an STL container (fType 500)
    STLString,        ///< TStreamerSTLstring: a std::string (fType 500, STL type 365)
    Loop,             ///< TStreamerLoop: `[count]` array of objects (fType 501)
  };

  Kind kind = Kind::BasicType;
  std::string name;             ///< member name (for a base: the base class name)
  std::string title;            ///< comment; `[count]` arrays carry "[count]" at its start
  std::int32_t type = 0;        ///< fType, see StreamerType
  std::int32_t size = 0;        ///< fSize: bytes in memory (ROOT's value; informative)
  std::int32_t arrayLength = 0; ///< fArrayLength: total elements of a fixed array, else 0
  std::int32_t arrayDim = 0;    ///< fArrayDim: number of dimensions of a fixed array
  std::array<std::int32_t, 5> maxIndex{}; ///< fMaxIndex: size of each dimension
  std::string typeName;          ///< fTypeName ("int", "TString", "TAxis", "vector<int>", "BASE")
  std::int32_t baseVersion = 0;  ///< Base: the base class's version
  std::int32_t baseChecksum = 0; ///< Base of a non-TObject class (TStreamerBase v3 reads
                                 ///< no checksum; kept for the checksum computation)
  std::int32_t countVersion = 0; ///< BasicPointer/Loop: version of the class holding the count
  std::string countName;         ///< BasicPointer/Loop: name of the count member
  std::string countClass;        ///< BasicPointer/Loop: class holding the count member
  std::int32_t stlType = 0;      ///< STL: container code (STLType)
  std::int32_t contentType = 0;  ///< STL: elements' type code (61 objects, strings); 365 STLString

  /// A base-class element (`type` is kTObject, kTNamed or kBase for other classes).
  static StreamerElement MakeBase(const std::string& baseClass, std::int32_t version,
                                  const std::string& title = "");
  /// A basic member of `typeCode` (kInt, kDouble, ...) with C++ type name `typeName`;
  /// `arrayLength` > 0 makes it a one-dimensional fixed array.
  static StreamerElement MakeBasic(const std::string& name, std::int32_t typeCode,
                                   const std::string& typeName, std::int32_t arrayLength = 0,
                                   const std::string& title = "");
  /// A `[countName]` array of `typeCode` values counted by `countName` of `countClass`.
  static StreamerElement MakeBasicPointer(const std::string& name, std::int32_t typeCode,
                                          const std::string& typeName, const std::string& countName,
                                          const std::string& countClass, std::int32_t countVersion);
  /// A TString member.
  static StreamerElement MakeString(const std::string& name, const std::string& title = "");
  /// A std::string member.
  static StreamerElement MakeStdString(const std::string& name, const std::string& title = "");
  /// An embedded object of `className` (kind Object when `isTObject`, else ObjectAny).
  static StreamerElement MakeObject(const std::string& name, const std::string& className,
                                    bool isTObject, const std::string& title = "");
  /// A pointer to a TObject-derived `className`: nullable (fType 64) or `->` (63).
  static StreamerElement MakeObjectPointer(const std::string& name, const std::string& className,
                                           bool nullable, const std::string& title = "");
  /// An STL container member, e.g. ("hits", kSTLvector, "vector<int>", kInt).
  static StreamerElement MakeSTL(const std::string& name, std::int32_t stlType,
                                 const std::string& typeName, std::int32_t contentType,
                                 const std::string& title = "");

  /// Name of the TStreamer* class that records this element ("TStreamerBase", ...).
  const char* RecordClassName() const;
  /// Class version of that record (TStreamerBase 3, TStreamerSTL 3, the others 2).
  std::int16_t RecordVersion() const;

  bool operator==(const StreamerElement&) const = default;
};

} // namespace root
