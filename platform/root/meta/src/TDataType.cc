/*
 * Maps spellings of fundamental types to ROOT's description of them through two constant tables.
 * Find first rewrites at most one alias to its canonical C++ name, then looks that name up among
 * the rows. Each row gives the name ROOT writes, the type code and the size on the compiling
 * platform. FromCode scans the same rows by code, and both build a fresh TDataType from the
 * matched row.
 */
#include "TDataType.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace {

// One alternative spelling and the canonical name it stands for; only canonical names appear in
// the type rows.
struct Spelling {
  std::string_view alias;
  std::string_view canonical;
};

// Alternative spellings of the fundamental types, mapped to the canonical C++ name.
constexpr std::array kAliases{
    Spelling{"Bool_t", "bool"},
    Spelling{"Char_t", "char"},
    Spelling{"signed char", "char"},
    Spelling{"UChar_t", "unsigned char"},
    Spelling{"Short_t", "short"},
    Spelling{"short int", "short"},
    Spelling{"UShort_t", "unsigned short"},
    Spelling{"unsigned short int", "unsigned short"},
    Spelling{"Int_t", "int"},
    Spelling{"UInt_t", "unsigned int"},
    Spelling{"unsigned", "unsigned int"},
    Spelling{"Long_t", "long"},
    Spelling{"long int", "long"},
    Spelling{"ULong_t", "unsigned long"},
    Spelling{"unsigned long int", "unsigned long"},
    Spelling{"Long64_t", "long long"},
    Spelling{"long long int", "long long"},
    Spelling{"ULong64_t", "unsigned long long"},
    Spelling{"unsigned long long int", "unsigned long long"},
    Spelling{"Float_t", "float"},
    Spelling{"Double_t", "double"},
    Spelling{"std::int8_t", "char"},
    Spelling{"int8_t", "char"},
    Spelling{"std::uint8_t", "unsigned char"},
    Spelling{"uint8_t", "unsigned char"},
    Spelling{"std::int16_t", "short"},
    Spelling{"int16_t", "short"},
    Spelling{"std::uint16_t", "unsigned short"},
    Spelling{"uint16_t", "unsigned short"},
    Spelling{"std::int32_t", "int"},
    Spelling{"int32_t", "int"},
    Spelling{"std::uint32_t", "unsigned int"},
    Spelling{"uint32_t", "unsigned int"},
    Spelling{"std::int64_t", "long"},
    Spelling{"int64_t", "long"},
    Spelling{"std::uint64_t", "unsigned long"},
    Spelling{"uint64_t", "unsigned long"},
};

// A canonical name with its StreamerInfo spelling, ROOT type code and size in bytes.
struct Row {
  std::string_view name;
  std::string_view streamerName;
  TDataType::EType type;
  std::size_t size;
};

// Only long long and unsigned long long are written under other names, Long64_t and ULong64_t.
constexpr std::array kTypes{
    Row{"bool", "bool", TDataType::kBool_t, sizeof(bool)},
    Row{"char", "char", TDataType::kChar_t, sizeof(char)},
    Row{"unsigned char", "unsigned char", TDataType::kUChar_t, sizeof(unsigned char)},
    Row{"short", "short", TDataType::kShort_t, sizeof(short)},
    Row{"unsigned short", "unsigned short", TDataType::kUShort_t, sizeof(unsigned short)},
    Row{"int", "int", TDataType::kInt_t, sizeof(int)},
    Row{"unsigned int", "unsigned int", TDataType::kUInt_t, sizeof(unsigned int)},
    Row{"long", "long", TDataType::kLong_t, sizeof(long)},
    Row{"unsigned long", "unsigned long", TDataType::kULong_t, sizeof(unsigned long)},
    Row{"long long", "Long64_t", TDataType::kLong64_t, sizeof(long long)},
    Row{"unsigned long long", "ULong64_t", TDataType::kULong64_t, sizeof(unsigned long long)},
    Row{"float", "float", TDataType::kFloat_t, sizeof(float)},
    Row{"double", "double", TDataType::kDouble_t, sizeof(double)},
};

// The aliases map std::int64_t and std::uint64_t to long and unsigned long, which holds only where
// long is 64 bits.
static_assert(sizeof(long) == sizeof(std::int64_t), "the class registry assumes an LP64 platform");

} // namespace

TDataType::TDataType(std::string name, std::string streamerName, EType type, std::size_t size)
    : fName(std::move(name)), fStreamerName(std::move(streamerName)), fType(type), fSize(size) {}

// Names must match exactly, with no trimming: "std::int64_t" becomes "long" and yields code 4 and
// size 8, while " int" finds nothing.
std::optional<TDataType> TDataType::Find(std::string_view name) {
  for (const auto& alias : kAliases) {
    if (alias.alias == name) {
      name = alias.canonical;
      break;
    }
  }
  for (const auto& row : kTypes) {
    if (row.name == name) {
      return TDataType(std::string(row.name), std::string(row.streamerName), row.type, row.size);
    }
  }
  return std::nullopt;
}

TDataType TDataType::FromCode(int code) {
  // Code 6 is read as int; codes with no row, such as 7, 9 or 10, throw.
  if (code == kCounter) {
    code = kInt_t;
  }
  for (const auto& row : kTypes) {
    if (row.type == code) {
      return TDataType(std::string(row.name), std::string(row.streamerName), row.type, row.size);
    }
  }
  throw std::invalid_argument("TDataType: type code " + std::to_string(code) +
                              " is not a fundamental type");
}
