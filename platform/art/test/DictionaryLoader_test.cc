/*
 * Checks that DictionaryLoader takes its index path from VESK_DICTIONARY_INDEX. It also checks
 * that load returns true for an indexed type whose library opens, false for a type the index
 * lacks, and throws DictionaryNotFound naming the type when the listed library cannot be loaded.
 */
#include "art/Framework/Core/DictionaryLoader.h"
#include "canvas/Utilities/Exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

TEST(DictionaryLoader, LoadsTheLibraryTheIndexNames) {
  // The index is read on first use: point it at a file of this test's own making first.
  std::string const path = "dictionary_loader_test.index";
  // Each index line here is "<type>\t<library>"; arttest::Broken lists a library path that does
  // not exist.
  std::ofstream{path} << "arttest::Thing\t" VESK_BINARY_DIR "/lib/libarttest_NoOpProducer.so\n"
                      << "arttest::Broken\t/nonexistent/libbroken.so\n";
  ASSERT_EQ(setenv("VESK_DICTIONARY_INDEX", path.c_str(), 1), 0);

  EXPECT_EQ(art::DictionaryLoader::indexPath(), path);
  EXPECT_TRUE(art::DictionaryLoader::load("arttest::Thing"));
  EXPECT_FALSE(art::DictionaryLoader::load("arttest::Unknown"));
  try {
    art::DictionaryLoader::load("arttest::Broken");
    FAIL() << "no exception";
  } catch (art::Exception const& error) {
    EXPECT_EQ(error.category(), "DictionaryNotFound");
    EXPECT_NE(std::string{error.what()}.find("arttest::Broken"), std::string::npos);
  }
}

} // namespace
