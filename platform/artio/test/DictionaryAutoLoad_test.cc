// With auto-loading on, storing a class loads the dictionaries of its base, its members and its
// container elements through the dictionary index, none of them loaded or linked beforehand; a
// member type that no dictionary registers is an error naming it.
#include "AutoLoadProducts.h"
#include "art/Framework/Core/DictionaryLoader.h"
#include "root/ReadBuffer.h"
#include "root/WriteBuffer.h"
#include "root/persist/ObjectStreamer.h"
#include "root/persist/PersistError.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The paths come from build macros. The first test requires none of these libraries to be in the
// process when it starts.
constexpr const char* kLibraries[] = {OUTER_DICTIONARY, BASE_DICTIONARY, PART_DICTIONARY,
                                      ELEMENT_DICTIONARY};

bool Loaded(const char* library) {
  // RTLD_NOLOAD returns a handle only if the library is already in the process and never loads it;
  // the reference that handle takes is dropped again at once.
  void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr)
    return false;
  dlclose(handle);
  return true;
}

// The checks run in order: the libraries must be absent before auto-loading is turned on and
// before anything is written, and present right after the write, so the write is what loaded them.
TEST(DictionaryAutoLoading, StoringAClassLoadsTheDictionariesOfWhatItIsMadeOf) {
  for (const char* library : kLibraries)
    ASSERT_FALSE(Loaded(library)) << library;
  art::DictionaryLoader::enableAutoLoading();

  autoloadtest::Outer outer;
  outer.fRun = 7;
  outer.fPart.fEnergy = 2.5;
  outer.fPart.fLabel = "muon";
  outer.fElements = {{3, 1.5f}, {-4, 0.25f}};
  outer.fFlags = 9;
  root::WriteBuffer written;
  root::persist::ObjectStreamer writer;
  // The write must load the base, member and container-element dictionaries of Outer through the
  // index, because nothing linked or loaded them first.
  writer.WriteObject(written, "autoloadtest::Outer", &outer);
  for (const char* library : kLibraries)
    EXPECT_TRUE(Loaded(library)) << library;

  const std::vector<std::uint8_t> bytes = written.Release();
  root::ReadBuffer buffer(bytes, 0, "memory");
  root::persist::ObjectStreamer reader;
  autoloadtest::Outer back;
  reader.ReadObject(buffer, "autoloadtest::Outer", &back);
  // No bytes may be left over, so the reader consumed exactly what the writer produced.
  EXPECT_EQ(buffer.Remaining(), 0u);
  EXPECT_EQ(back.fRun, 7);
  EXPECT_EQ(back.fPart.fEnergy, 2.5);
  EXPECT_EQ(back.fPart.fLabel, "muon");
  ASSERT_EQ(back.fElements.size(), 2u);
  EXPECT_EQ(back.fElements[0].fPlane, 3);
  EXPECT_EQ(back.fElements[0].fCharge, 1.5f);
  EXPECT_EQ(back.fElements[1].fPlane, -4);
  EXPECT_EQ(back.fElements[1].fCharge, 0.25f);
  EXPECT_EQ(back.fFlags, 9);
}

TEST(DictionaryAutoLoading, AMemberTypeThatNoDictionaryRegistersIsAnErrorNamingIt) {
  art::DictionaryLoader::enableAutoLoading();
  const autoloadtest::Orphan orphan;
  root::WriteBuffer buffer;
  root::persist::ObjectStreamer writer;
  try {
    // Orphan has a member of type Unregistered, which no dictionary registers, so the write must
    // throw PersistError; the FAIL catches a write that succeeds.
    writer.WriteObject(buffer, "autoloadtest::Orphan", &orphan);
    FAIL() << "an unregistered member type was written";
  } catch (const root::persist::PersistError& error) {
    const std::string text = error.what();
    EXPECT_NE(text.find("type autoloadtest::Unregistered is not in the class registry"),
              std::string::npos)
        << text;
  }
}

} // namespace
