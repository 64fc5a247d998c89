#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// A fundamental (built-in) type as the class registry and ROOT's StreamerInfo know it: the
/// canonical C++ spelling, the spelling ROOT writes in StreamerInfo records, the ROOT type code
/// and the size in bytes.
class TDataType {
public:
  /// ROOT's type codes for fundamental types (the values stored in StreamerInfo and branches).
  enum EType : int {
    kChar_t = 1,
    kShort_t = 2,
    kInt_t = 3,
    kLong_t = 4,
    kFloat_t = 5,
    kCounter = 6,
    kDouble_t = 8,
    kUChar_t = 11,
    kUShort_t = 12,
    kUInt_t = 13,
    kULong_t = 14,
    kLong64_t = 16,
    kULong64_t = 17,
    kBool_t = 18,
  };

  /// Offsets ROOT adds to a type code: a fixed array member, a `[count]` pointer array.
  static constexpr int kOffsetFixedArray = 20;
  static constexpr int kOffsetCountedArray = 40;

  /// The fundamental type spelled `name` (C++ spellings such as "unsigned int", "long long",
  /// "std::int32_t" and ROOT's typedefs such as "Int_t", "Long64_t"), or nothing when `name`
  /// is not a fundamental type.
  static std::optional<TDataType> Find(std::string_view name);

  /// The fundamental type of a ROOT type code (1..18 without 6's counter meaning); throws
  /// std::invalid_argument for a code that is not a fundamental type.
  static TDataType FromCode(int code);

  /// Canonical C++ name ("int", "long long", "unsigned char", ...).
  const std::string& GetName() const { return fName; }
  /// The name ROOT writes in StreamerInfo ("int", "Long64_t", "unsigned char", ...).
  const std::string& GetStreamerName() const { return fStreamerName; }
  /// ROOT type code.
  EType GetType() const { return fType; }
  /// Size in bytes.
  std::size_t Size() const { return fSize; }

private:
  TDataType(std::string name, std::string streamerName, EType type, std::size_t size);

  std::string fName;
  std::string fStreamerName;
  EType fType;
  std::size_t fSize;
};
