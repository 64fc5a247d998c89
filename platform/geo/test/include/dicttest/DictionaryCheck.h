#pragma once

// Helpers of the dictionary tests of the experiment stand-ins (geo, rb, sim, sumdata): load a
// dictionary library by path as the framework does, compare a registered class with a table
// written from its header, and write or read one object with the generic streamer.

#include "TClass.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Persistency/Common/Wrapper.h"
#include "canvas/Utilities/TypeName.h"
#include "root/ReadBuffer.h"
#include "root/WriteBuffer.h"
#include "root/persist/ObjectStreamer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace dicttest {

/// One data member as the header declares it.
struct ExpectedMember {
  std::string name;
  std::string type;
  TDataMember::EAccess access;
};

/// One class: registered name, class version, direct bases and members in declaration order.
struct ExpectedClass {
  std::string name;
  short version;
  std::vector<std::string> bases;
  std::vector<ExpectedMember> members;
};

/// A dictionary library loaded by path for the lifetime of the object.
class LoadedDictionary {
public:
  explicit LoadedDictionary(const char* path) : fHandle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    if (fHandle == nullptr)
      ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
  }
  ~LoadedDictionary() {
    if (fHandle != nullptr)
      dlclose(fHandle);
  }
  LoadedDictionary(const LoadedDictionary&) = delete;
  LoadedDictionary& operator=(const LoadedDictionary&) = delete;

private:
  void* fHandle;
};

/// Checks the registration of `expected.name` against the table.
inline void ExpectRegistered(const ExpectedClass& expected) {
  SCOPED_TRACE(expected.name);
  const TClass* registered = TClass::GetClass(expected.name);
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(registered->GetClassVersion(), expected.version);
  EXPECT_EQ(registered->GetProperty("ClassVersion"), std::to_string(expected.version));
  std::vector<std::string> bases;
  for (const auto& base : registered->GetListOfBases())
    bases.push_back(base.GetName());
  EXPECT_EQ(bases, expected.bases);
  const auto& members = registered->GetListOfDataMembers();
  ASSERT_EQ(members.size(), expected.members.size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ(members[i].GetName(), expected.members[i].name) << "member " << i;
    EXPECT_EQ(members[i].GetTypeName(), expected.members[i].type) << expected.members[i].name;
    EXPECT_EQ(members[i].GetAccess(), expected.members[i].access) << expected.members[i].name;
  }
}

/// The stored record of the object of registered type `typeName` at `object`.
inline std::vector<std::uint8_t> StoredBytes(const std::string& typeName, const void* object) {
  root::persist::ObjectStreamer streamer;
  root::WriteBuffer buffer;
  streamer.WriteObject(buffer, typeName, object);
  return buffer.Release();
}

/// Reads a stored record of `typeName` into `object`.
inline void ReadStored(const std::string& typeName, const std::vector<std::uint8_t>& bytes,
                       void* object) {
  root::persist::ObjectStreamer streamer;
  root::ReadBuffer buffer(bytes, 0, "memory");
  streamer.ReadObject(buffer, typeName, object);
}

/// Appends the names the framework asks for to store product P: P and its wrapper.
template <class P> void AddProductNames(std::vector<std::string>& names) {
  names.push_back(art::typeName<P>());
  names.push_back(art::typeName<art::Wrapper<P>>());
}

/// Appends the names of a list product of T: the list, its wrapper, T and the Ptr to T.
template <class T> void AddListNames(std::vector<std::string>& names) {
  AddProductNames<std::vector<T>>(names);
  names.push_back(art::typeName<T>());
  names.push_back(art::typeName<art::Ptr<T>>());
}

/// The dictionary index the build wrote (VESK_DICTIONARY_INDEX): type name -> library.
inline std::map<std::string, std::string> DictionaryIndex() {
  std::map<std::string, std::string> index;
  const char* path = std::getenv("VESK_DICTIONARY_INDEX");
  std::ifstream in(path != nullptr ? path : VESK_BINARY_DIR "/vesk_dictionaries.index");
  std::string line;
  while (std::getline(in, line)) {
    const auto tab = line.find('\t');
    if (tab != std::string::npos)
      index.emplace(line.substr(0, tab), line.substr(tab + 1));
  }
  return index;
}

/// Each of `names` is registered and entered in the dictionary index with `library`, and every
/// name the index gives to `library` is registered.
inline void ExpectRegisteredAndIndexed(const std::vector<std::string>& names,
                                       const std::string& library) {
  const auto index = DictionaryIndex();
  for (const std::string& name : names) {
    EXPECT_NE(TClass::GetClass(name), nullptr) << name << " is not registered";
    const auto found = index.find(name);
    if (found == index.end()) {
      ADD_FAILURE() << name << " is not in the dictionary index";
    } else {
      EXPECT_EQ(found->second, library) << name;
    }
  }
  for (const auto& [name, indexed] : index) {
    if (indexed == library) {
      EXPECT_NE(TClass::GetClass(name), nullptr) << name << " is indexed";
    }
  }
}

} // namespace dicttest
