/*
 * Checks how type names are spelled, how friendly and branch names are formed from them, that a
 * product ID comes from a branch name, how an InputTag splits its text, and that an exception's
 * category is its error code's name. Most tests hold a table of cases and compare each in a loop,
 * streaming the input into the failure message so a failing case names itself.
 */
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Persistency/Common/PtrVector.h"
#include "canvas/Persistency/Common/Wrapper.h"
#include "canvas/Persistency/Provenance/BranchDescription.h"
#include "canvas/Persistency/Provenance/ProductID.h"
#include "canvas/Utilities/Exception.h"
#include "canvas/Utilities/InputTag.h"
#include "canvas/Utilities/TypeName.h"

#include <gtest/gtest.h>

namespace demo {
struct Track {};
struct Cluster {};
} // namespace demo
ART_DECLARE_TYPE_NAME(demo::Track);
ART_DECLARE_TYPE_NAME(demo::Cluster);

namespace {

TEST(TypeName, SpellsTypesAsRootDoes) {
  struct Case {
    std::string actual;
    std::string expected;
  };
  // The expected spellings follow one pattern: no space after a comma, a space between nested
  // closing brackets, and the default third argument of Assns written out as void.
  Case const cases[] = {
      {art::typeName<int>(), "int"},
      {art::typeName<unsigned short>(), "unsigned short"},
      {art::typeName<std::string>(), "std::string"},
      {art::typeName<std::vector<demo::Track>>(), "std::vector<demo::Track>"},
      {art::typeName<std::vector<std::vector<float>>>(), "std::vector<std::vector<float> >"},
      {art::typeName<std::map<int, float>>(), "std::map<int,float>"},
      {art::typeName<std::pair<int, std::vector<double>>>(), "std::pair<int,std::vector<double> >"},
      {art::typeName<art::Assns<demo::Track, demo::Cluster>>(),
       "art::Assns<demo::Track,demo::Cluster,void>"},
      {art::typeName<art::Assns<demo::Track, demo::Cluster, float>>(),
       "art::Assns<demo::Track,demo::Cluster,float>"},
      {art::typeName<art::Ptr<demo::Cluster>>(), "art::Ptr<demo::Cluster>"},
      {art::typeName<art::PtrVector<demo::Cluster>>(), "art::PtrVector<demo::Cluster>"},
      {art::typeName<art::Wrapper<std::vector<demo::Track>>>(),
       "art::Wrapper<std::vector<demo::Track> >"},
  };
  for (auto const& c : cases)
    EXPECT_EQ(c.actual, c.expected);
}

TEST(BranchDescription, FriendlyNamesAndBranchNames) {
  struct Case {
    char const* type;
    char const* friendly;
  };
  // Each vector level appends an s to its element's name, so std::vector<std::vector<float> >
  // gives floatss; namespace colons are dropped (rb::Track gives rbTrack), unsigned shortens to u,
  // and an Assns lists its arguments' names before its template name, which keeps its colons.
  Case const cases[] = {
      {"std::vector<rb::Track>", "rbTracks"},
      {"std::vector<int>", "ints"},
      {"rb::Track", "rbTrack"},
      {"art::Assns<rb::Track,rb::Cluster,void>", "rbTrackrbClustervoidart::Assns"},
      {"std::vector<std::vector<float> >", "floatss"},
      {"std::vector<unsigned int>", "uints"},
      {"std::vector<std::string>", "Strings"},
      {"unsigned long long", "ulonglong"},
  };
  for (auto const& c : cases)
    EXPECT_EQ(art::friendlyName(c.type), c.friendly) << c.type;

  art::BranchDescription const description{
      art::InEvent, "std::vector<rb::Track>", "kalman", "", "Reco", typeid(void)};
  // Friendly type, module label, instance and process are joined by underscores and ended by a
  // dot; the empty instance leaves two underscores in a row.
  EXPECT_EQ(description.branchName(), "rbTracks_kalman__Reco.");
}

TEST(ProductID, IsTheFnv1aHashOfTheBranchName) {
  // Published FNV-1a 32-bit test vectors.
  EXPECT_EQ(art::productIDForBranchName("a").value(), 0xe40c292cu);
  EXPECT_EQ(art::productIDForBranchName("foobar").value(), 0xbf9cf968u);
  // Even an empty branch name gives a valid ID.
  EXPECT_TRUE(art::productIDForBranchName("").isValid());
}

TEST(InputTag, ParsesLabelInstanceAndProcess) {
  struct Case {
    char const* text;
    char const* label;
    char const* instance;
    char const* process;
  };
  // A missing field stays empty; two colons in a row leave the instance empty but still set the
  // process.
  Case const cases[] = {
      {"tracks", "tracks", "", ""},
      {"tracks:kalman", "tracks", "kalman", ""},
      {"tracks:kalman:Reco", "tracks", "kalman", "Reco"},
      {"tracks::Reco", "tracks", "", "Reco"},
  };
  for (auto const& c : cases) {
    art::InputTag const tag{c.text};
    EXPECT_EQ(tag.label(), c.label) << c.text;
    EXPECT_EQ(tag.instance(), c.instance) << c.text;
    EXPECT_EQ(tag.process(), c.process) << c.text;
  }
  // More than three fields is an error.
  EXPECT_THROW(art::InputTag{"a:b:c:d"}, art::Exception);
}

TEST(Exception, CategoryIsTheCodeName) {
  // Text streamed into the exception shows up in what(), and category() gives the name of the
  // error code it was built with.
  art::Exception const error = art::Exception(art::errors::LogicError) << "text " << 5;
  EXPECT_EQ(error.category(), "LogicError");
  EXPECT_NE(std::string{error.what()}.find("text 5"), std::string::npos);
  EXPECT_EQ(art::Exception(art::errors::ProductNotFound).category(), "ProductNotFound");
  EXPECT_EQ(art::Exception(art::errors::ServiceNotFound).category(), "ServiceNotFound");
}

} // namespace
