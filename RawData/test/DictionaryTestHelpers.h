#pragma once

// Shared checks of the product dictionaries' tests: load a dictionary by path, compare a
// registered class with an expected description written out by hand, read the dictionary
// index that the build writes, read the libraries a dictionary names as needed.

#include "TClass.h"
#include "TClassTable.h"
#include "root/ReadBuffer.h"
#include "root/WriteBuffer.h"
#include "root/persist/ObjectStreamer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dictionary_test {

using Access = TDataMember::EAccess;

/// One expected data member; an offset of nullopt is not compared.
struct Member {
  std::string name;
  std::string type;
  Access access = Access::kPublic;
  std::optional<std::size_t> offset = std::nullopt;
  int arrayLength = 1;
};

/// One expected class: name, version (nullopt: no ClassVersion property), bases, members and
/// properties besides ClassVersion.
struct Class {
  std::string name;
  std::optional<short> version;
  std::vector<std::string> bases;
  std::vector<Member> members;
  std::map<std::string, std::string> properties = {};
  std::optional<std::size_t> size = std::nullopt;
};

/// Compares the registered description of `expected.name` with `expected`.
inline void ExpectRegistered(const Class& expected) {
  SCOPED_TRACE(expected.name);
  const TClass* description = TClass::GetClass(expected.name);
  ASSERT_NE(description, nullptr) << "not registered";
  EXPECT_EQ(description->GetName(), expected.name);
  EXPECT_TRUE(description->HasFactory());
  if (expected.version) {
    EXPECT_EQ(description->GetClassVersion(), *expected.version);
    EXPECT_EQ(description->GetProperty("ClassVersion"), std::to_string(*expected.version));
  } else {
    EXPECT_FALSE(description->GetProperty("ClassVersion").has_value());
  }
  if (expected.size) {
    EXPECT_EQ(description->Size(), *expected.size);
  }
  std::vector<std::string> bases;
  for (const auto& base : description->GetListOfBases()) {
    bases.push_back(base.GetName());
  }
  EXPECT_EQ(bases, expected.bases);
  const auto& members = description->GetListOfDataMembers();
  ASSERT_EQ(members.size(), expected.members.size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    const Member& want = expected.members[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(members[i].GetName(), want.name);
    EXPECT_EQ(members[i].GetTypeName(), want.type);
    EXPECT_EQ(members[i].GetAccess(), want.access);
    EXPECT_EQ(members[i].GetArrayLength(), want.arrayLength);
    if (want.offset) {
      EXPECT_EQ(members[i].GetOffset(), *want.offset);
    }
  }
  for (const auto& [key, value] : expected.properties) {
    EXPECT_EQ(description->GetProperty(key), value) << "property " << key;
  }
  void* object = description->New();
  description->Destructor(object);
}

/// A std container as the dictionaries register it: no version, a factory and the properties
/// naming the collection kind and element types.
inline Class Container(std::string name, std::map<std::string, std::string> properties) {
  return Class{std::move(name), std::nullopt, {}, {}, std::move(properties)};
}

inline Class Vector(const std::string& element) {
  return Container("std::vector<" + element + (element.back() == '>' ? " >" : ">"),
                   {{"collection", "vector"}, {"value_type", element}});
}

/// Checks what an association of `a` with `b` is stored as, in both directions: the
/// association (its pairs first), its product wrapper, the pair of Ptrs (first at the start),
/// the list of such pairs and the pair of the two classes.
inline void ExpectAssociationRegistered(const std::string& a, const std::string& b) {
  for (const auto& [left, right] : {std::pair{a, b}, std::pair{b, a}}) {
    const std::string assns = "art::Assns<" + left + "," + right + ",void>";
    const std::string ptrPair = "std::pair<art::Ptr<" + left + ">,art::Ptr<" + right + "> >";
    ExpectRegistered(
        {assns, 10, {}, {{"pairs_", "std::vector<" + ptrPair + " >", Access::kProtected, 0}}});
    ExpectRegistered({"art::Wrapper<" + assns + " >",
                      10,
                      {"art::EDProduct"},
                      {{"obj", assns, Access::kPrivate}},
                      {{"value_type", assns}}});
    ExpectRegistered({ptrPair,
                      std::nullopt,
                      {},
                      {{"first", "art::Ptr<" + left + ">", Access::kPublic, 0},
                       {"second", "art::Ptr<" + right + ">"}}});
    ExpectRegistered(Vector(ptrPair));
    ExpectRegistered({"std::pair<" + left + "," + right + ">",
                      std::nullopt,
                      {},
                      {{"first", left, Access::kPublic, 0}, {"second", right}}});
  }
}

/// The type names the dictionary index assigns to the library file `library` (every library
/// when `library` is empty).
inline std::vector<std::string> IndexedTypes(const std::string& library = {}) {
  const char* indexPath = std::getenv("VESK_DICTIONARY_INDEX");
  std::vector<std::string> types;
  if (indexPath == nullptr) {
    ADD_FAILURE() << "VESK_DICTIONARY_INDEX is not set";
    return types;
  }
  std::ifstream index(indexPath);
  EXPECT_TRUE(index.good()) << indexPath;
  for (std::string line; std::getline(index, line);) {
    const auto tab = line.find('\t');
    if (tab != std::string::npos && (library.empty() || line.substr(tab + 1) == library)) {
      types.push_back(line.substr(0, tab));
    }
  }
  return types;
}

/// Keeps a dictionary loaded for a test's lifetime.
class LoadedDictionary : public testing::Test {
protected:
  void SetUp() override {
    fHandle = dlopen(Library(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(fHandle, nullptr) << dlerror();
  }
  void TearDown() override {
    if (fHandle != nullptr) {
      dlclose(fHandle);
    }
  }
  virtual const char* Library() const = 0;

private:
  void* fHandle = nullptr;
};

/// Checks a dictionary against the index the build writes: every type the index assigns to the
/// library is registered once it is loaded, and every name that loading it (and the
/// dictionaries it links) registers is in the index; unloading it removes its types again. Call
/// it while the library is not loaded. `platform` is a platform library the dictionary links,
/// loaded first so that the framework's own registrations are not counted.
inline void ExpectIndexMatchesRegistrations(const char* library, const char* platform) {
  void* platformHandle = dlopen(platform, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(platformHandle, nullptr) << dlerror();
  const auto before = TClassTable::Instance().GetClassNames();
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  const auto assigned = IndexedTypes(library);
  EXPECT_FALSE(assigned.empty()) << library;
  for (const auto& type : assigned) {
    EXPECT_NE(TClass::GetClass(type), nullptr) << type << " is indexed but not registered";
  }
  const auto indexed = IndexedTypes();
  for (const auto& name : TClassTable::Instance().GetClassNames()) {
    if (std::find(before.begin(), before.end(), name) == before.end()) {
      EXPECT_NE(std::find(indexed.begin(), indexed.end(), name), indexed.end())
          << "\"" << name << "\" is registered but not indexed";
    }
  }
  ASSERT_EQ(dlclose(handle), 0);
  EXPECT_EQ(dlopen(library, RTLD_NOW | RTLD_NOLOAD), nullptr)
      << library << " is still mapped after unloading";
  for (const auto& type : assigned) {
    EXPECT_EQ(TClass::GetClass(type, false), nullptr)
        << type << " is still registered after unloading";
  }
  dlclose(platformHandle);
}

/// The libraries the ELF shared object `path` names as needed (its DT_NEEDED entries), read
/// from the dynamic section of the file.
inline std::vector<std::string> NeededLibraries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::string> needed;
  const auto read = [&bytes](auto& value, std::uint64_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof value)
      return false;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return true;
  };
  Elf64_Ehdr header{};
  if (!read(header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64) {
    ADD_FAILURE() << path << " is not a 64-bit ELF file";
    return needed;
  }
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr dynamic{};
    Elf64_Shdr strings{};
    if (!read(dynamic, header.e_shoff + std::uint64_t{i} * header.e_shentsize) ||
        dynamic.sh_type != SHT_DYNAMIC) {
      continue;
    }
    if (!read(strings, header.e_shoff + std::uint64_t{dynamic.sh_link} * header.e_shentsize)) {
      ADD_FAILURE() << path << ": the dynamic section's string table lies outside the file";
      return needed;
    }
    for (std::uint64_t offset = 0; offset + sizeof(Elf64_Dyn) <= dynamic.sh_size;
         offset += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry{};
      if (!read(entry, dynamic.sh_offset + offset) || entry.d_tag == DT_NULL)
        break;
      const std::uint64_t name = strings.sh_offset + entry.d_un.d_val;
      if (entry.d_tag == DT_NEEDED && name < bytes.size()) {
        needed.emplace_back(bytes.data() + name, strnlen(bytes.data() + name, bytes.size() - name));
      }
    }
  }
  return needed;
}

/// Expects the shared object `path` to name each of `libraries` (file names) as needed.
inline void ExpectNeeds(const std::string& path, const std::vector<std::string>& libraries) {
  const std::vector<std::string> needed = NeededLibraries(path);
  for (const std::string& library : libraries) {
    EXPECT_NE(std::find(needed.begin(), needed.end(), library), needed.end())
        << path << " does not name " << library << " as needed";
  }
}

/// The bytes the generic streamer writes for `object` registered as `type`.
inline std::vector<std::uint8_t> Streamed(const std::string& type, const void* object) {
  root::persist::ObjectStreamer writer;
  root::WriteBuffer buffer;
  writer.WriteObject(buffer, type, object);
  return buffer.Release();
}

/// `value` written by one streamer as `type` and read back by another into a fresh T; every
/// byte written must be read.
template <class T> T StreamedCopy(const std::string& type, const T& value) {
  const std::vector<std::uint8_t> bytes = Streamed(type, &value);
  root::ReadBuffer buffer(bytes, 0, "memory");
  root::persist::ObjectStreamer reader;
  T back;
  reader.ReadObject(buffer, type, &back);
  EXPECT_EQ(buffer.Remaining(), 0u) << type;
  return back;
}

/// Loads a library (another dictionary the tested one needs) for as long as it lives.
class LoadedLibrary {
public:
  explicit LoadedLibrary(const char* path) : fHandle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    EXPECT_NE(fHandle, nullptr) << dlerror();
  }
  ~LoadedLibrary() {
    if (fHandle != nullptr) {
      dlclose(fHandle);
    }
  }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

private:
  void* fHandle;
};

} // namespace dictionary_test
