// The persistence dictionary of the reconstruction-base classes, loaded by path as the framework
// loads it: classes as their headers declare them, every name the framework asks for (spelled by
// art::typeName) both registered and entered in the dictionary index, and stored bytes worked out
// by hand.
#include "RecoBase/CellHit.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/FilterList.h"
#include "RecoBase/PID.h"
#include "RecoBase/Prong.h"
#include "RecoBase/Shower.h"
#include "RecoBase/Track.h"
#include "RecoBase/Vertex.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Persistency/Common/PtrVector.h"
#include "canvas/Persistency/Common/Wrapper.h"
#include "canvas/Utilities/TypeName.h"
#include "dicttest/DictionaryCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using dicttest::ExpectedClass;
// Access levels the dictionary must report, matching the public, protected and private sections
// the headers declare for each data member.
constexpr auto kPrivate = TDataMember::EAccess::kPrivate;
constexpr auto kProtected = TDataMember::EAccess::kProtected;
constexpr auto kPublic = TDataMember::EAccess::kPublic;

class RecoBaseDictionary : public ::testing::Test {
protected:
  // A fresh fixture per test loads the dictionary library from the path given by RB_DICTIONARY.
  dicttest::LoadedDictionary fDictionary{RB_DICTIONARY};
};

TEST_F(RecoBaseDictionary, ClassesAsDeclared) {
  // Each entry gives a class name, its version, its direct bases and its own data members with
  // type and access in declaration order; derived classes list only the members they add.
  const ExpectedClass expected[] = {
      {"rb::CellHit",
       1,
       {},
       {{"fPlane", "unsigned short", kPrivate},
        {"fCell", "unsigned short", kPrivate},
        {"fView", "int", kPrivate},
        {"fPE", "float", kPrivate},
        {"fADC", "short", kPrivate},
        {"fTNS", "float", kPrivate},
        {"fGoodTiming", "bool", kPrivate}}},
      {"rb::Cluster",
       1,
       {},
       {{"fView", "int", kProtected},
        {"fXCell", "art::PtrVector<rb::CellHit>", kProtected},
        {"fYCell", "art::PtrVector<rb::CellHit>", kProtected},
        {"fXWeights", "std::vector<double>", kProtected},
        {"fYWeights", "std::vector<double>", kProtected},
        {"fID", "int", kProtected},
        {"fNoise", "bool", kProtected}}},
      {"rb::Prong",
       1,
       {"rb::Cluster"},
       {{"fStart", "TVector3", kProtected}, {"fDir", "TVector3", kProtected}}},
      {"rb::Track", 1, {"rb::Prong"}, {{"fTraj", "std::vector<TVector3>", kPrivate}}},
      {"rb::Shower", 1, {"rb::Prong"}, {{"fStop", "TVector3", kPrivate}}},
      {"rb::Vertex",
       1,
       {},
       {{"fX", "double", kPrivate},
        {"fY", "double", kPrivate},
        {"fZ", "double", kPrivate},
        {"fT", "double", kPrivate}}},
      {"rb::PID", 1, {}, {{"fPdg", "int", kProtected}, {"fVal", "double", kProtected}}},
      {"rb::FilterList<rb::Cluster>",
       1,
       {},
       {{"fFiltered", "art::PtrVector<rb::Cluster>", kPublic}}},
  };
  for (const auto& one : expected)
    dicttest::ExpectRegistered(one);
}

/// Appends the names an association of L with R is stored as, in both directions.
template <class L, class R> void AddAssociationNames(std::vector<std::string>& names) {
  // Both orders are added because an association between the same two types can be stored either
  // way round.
  dicttest::AddProductNames<art::Assns<L, R>>(names);
  dicttest::AddProductNames<art::Assns<R, L>>(names);
  // Besides the Assns products, the element types are collected too: pairs of Ptrs, vectors of
  // those pairs and plain pairs of the two classes, each in both orders.
  names.push_back(art::typeName<std::pair<art::Ptr<L>, art::Ptr<R>>>());
  names.push_back(art::typeName<std::pair<art::Ptr<R>, art::Ptr<L>>>());
  names.push_back(art::typeName<std::vector<std::pair<art::Ptr<L>, art::Ptr<R>>>>());
  names.push_back(art::typeName<std::vector<std::pair<art::Ptr<R>, art::Ptr<L>>>>());
  names.push_back(art::typeName<std::pair<L, R>>());
  names.push_back(art::typeName<std::pair<R, L>>());
}

// Builds the names in the spelling art::typeName produces, so each is compared with the dictionary
// exactly as the framework asks for it.
std::vector<std::string> FrameworkNames() {
  std::vector<std::string> names;
  dicttest::AddListNames<rb::CellHit>(names);
  dicttest::AddListNames<rb::Cluster>(names);
  dicttest::AddListNames<rb::Prong>(names);
  dicttest::AddListNames<rb::Track>(names);
  dicttest::AddListNames<rb::Shower>(names);
  dicttest::AddListNames<rb::Vertex>(names);
  dicttest::AddListNames<rb::PID>(names);
  // FilterList<rb::Cluster> goes in through AddProductNames alone, unlike the classes above, which
  // use AddListNames.
  dicttest::AddProductNames<rb::FilterList<rb::Cluster>>(names);
  // These are the types of Cluster's fXCell and fYCell and of FilterList's fFiltered, so they are
  // listed on their own.
  names.push_back(art::typeName<art::PtrVector<rb::CellHit>>());
  names.push_back(art::typeName<art::PtrVector<rb::Cluster>>());
  // Clusters with hits, tracks with clusters and prongs with hits.
  AddAssociationNames<rb::Cluster, rb::CellHit>(names);
  AddAssociationNames<rb::Track, rb::Cluster>(names);
  AddAssociationNames<rb::Prong, rb::CellHit>(names);
  return names;
}

TEST_F(RecoBaseDictionary, EveryNameTheFrameworkAsksForIsRegisteredAndIndexed) {
  // Every collected name must be both registered and entered in the dictionary index, checked
  // against the library at the same path.
  dicttest::ExpectRegisteredAndIndexed(FrameworkNames(), RB_DICTIONARY);
}

TEST_F(RecoBaseDictionary, StoredBytesWorkedOutByHand) {
  // rb::PID(13, 0.5): byte count 2 + 4 + 8 = 14, version 1, i32 13, double 0.5.
  const rb::PID pid(13, 0.5);
  const std::vector<std::uint8_t> pidBytes = {0x40, 0x00, 0x00, 0x0E, 0x00, 0x01, 0x00, 0x00, 0x00,
                                              0x0D, 0x3F, 0xE0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  // Writing is checked against the hand-worked table, and reading the same table back is checked
  // separately below.
  EXPECT_EQ(dicttest::StoredBytes("rb::PID", &pid), pidBytes);
  rb::PID readPID;
  // Reading into a default PID, which has Pdg 0 and Value -5, shows the 13 and 0.5 came from the
  // bytes.
  dicttest::ReadStored("rb::PID", pidBytes, &readPID);
  EXPECT_EQ(readPID.Pdg(), 13);
  EXPECT_EQ(readPID.Value(), 0.5);

  // rb::CellHit(3, 17, kY, 12.5, -4, 250, false): byte count 2 + 2 + 2 + 4 + 4 + 2 + 4 + 1 = 21,
  // version 1, u16 3, u16 17, view as i32 1, float 12.5 = 0x41480000, i16 -4 = 0xFFFC,
  // float 250 = 0x437A0000, bool 0.
  const rb::CellHit hit(3, 17, geo::kY, 12.5f, -4, 250.0f, false);
  const std::vector<std::uint8_t> hitBytes = {0x40, 0x00, 0x00, 0x15, 0x00, 0x01, 0x00, 0x03, 0x00,
                                              0x11, 0x00, 0x00, 0x00, 0x01, 0x41, 0x48, 0x00, 0x00,
                                              0xFF, 0xFC, 0x43, 0x7A, 0x00, 0x00, 0x00};
  EXPECT_EQ(dicttest::StoredBytes("rb::CellHit", &hit), hitBytes);
  rb::CellHit readHit;
  dicttest::ReadStored("rb::CellHit", hitBytes, &readHit);
  // The object read back is compared with the original through CellHit's equality operator rather
  // than field by field.
  EXPECT_EQ(readHit, hit);
}

} // namespace
