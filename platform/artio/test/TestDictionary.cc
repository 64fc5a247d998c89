// The dictionary of the event-file test products.

#include "art_root_io/FrameworkDictionary.h"
#include "artiotest/TestProducts.h"

namespace {

using root::persist::Class;
using root::persist::Map;
using root::persist::Pair;
using root::persist::Vector;
using namespace arttest;
// Access level passed with Base's only member, which is given through BaseAccess::Id() and an
// explicit "int" type rather than a member pointer like the other classes use.
constexpr auto kProtected = TDataMember::EAccess::kProtected;

// Built once during static initialization: an immediately invoked lambda collects every entry into
// one vector, and that vector is passed to the Dictionary constructor.
const root::persist::Dictionary gDictionary([] {
  namespace io = art::root_io;
  std::vector<root::persist::DictionaryEntry> all;
  // Each Class<T>(name, version) entry chains Member calls, one per stored field, and ends with
  // Entry(), which yields the value to push.
  all.push_back(Class<Record>("arttest::Record", 3)
                    .Member("a", &Record::a)
                    .Member("b", &Record::b)
                    .Member("name", &Record::name)
                    .Entry());
  all.push_back(Class<Key>("arttest::Key", 2)
                    .Member("plane", &Key::plane)
                    .Member("cell", &Key::cell)
                    .Entry());
  all.push_back(
      Class<Base>("arttest::Base", 5).Member("fId", BaseAccess::Id(), "int", kProtected).Entry());
  // Shapes names Base as its base class, so the Base entry above must also be present. Most
  // members pass their type as a string, spelled exactly like the entries further down that
  // describe those types, for example "std::map<arttest::Key,arttest::Record>" for byKey.
  all.push_back(Class<Shapes>("arttest::Shapes", 7)
                    .BaseClass<Base>("arttest::Base")
                    .Member("mode", &Shapes::mode, "int")
                    .Member("flag", &Shapes::flag)
                    .Member("corners", &Shapes::corners)
                    .Member("nested", &Shapes::nested, "arttest::Record")
                    .Member("grid", &Shapes::grid, "std::vector<std::vector<float> >")
                    .Member("byKey", &Shapes::byKey, "std::map<arttest::Key,arttest::Record>")
                    .Member("span", &Shapes::span, "std::pair<int,double>")
                    .Member("owned", &Shapes::owned, "std::vector<arttest::Record*>")
                    .Member("histogram", &Shapes::histogram, "TH2F*")
                    .Member("where", &Shapes::where, "TVector3")
                    .Member("best", &Shapes::best, "art::Ptr<arttest::Record>")
                    .Member("hits", &Shapes::hits, "art::PtrVector<arttest::Record>")
                    .Member("list", &Shapes::list, "std::vector<art::Ptr<arttest::Record> >")
                    .Entry());
  all.push_back(Class<Packed>("arttest::Packed", 1).Member("values", &Packed::values).Entry());
  // Each container or pair used by a member above gets its own entry, and it names its element
  // types with the same strings. The nested vector's element "std::vector<float>" is defined on
  // this line.
  all.push_back(Vector<std::vector<float>>("std::vector<float>", "float"));
  all.push_back(Vector<std::vector<std::vector<float>>>("std::vector<std::vector<float> >",
                                                        "std::vector<float>"));
  all.push_back(Pair<Key, Record>("std::pair<arttest::Key,arttest::Record>", "arttest::Key",
                                  "arttest::Record"));
  // The map entry names its key type, its value type and the pair type it holds; that pair's entry
  // is on the line just above.
  all.push_back(Map<std::map<Key, Record>>("std::map<arttest::Key,arttest::Record>", "arttest::Key",
                                           "arttest::Record",
                                           "std::pair<arttest::Key,arttest::Record>"));
  all.push_back(Pair<int, double>("std::pair<int,double>", "int", "double"));
  all.push_back(Vector<std::vector<Record*>>("std::vector<arttest::Record*>", "arttest::Record*"));
  all.push_back(Vector<std::vector<Record>>("std::vector<arttest::Record>", "arttest::Record"));
  all.push_back(Vector<std::vector<Shapes>>("std::vector<arttest::Shapes>", "arttest::Shapes"));
  all.push_back(Vector<std::vector<Packed>>("std::vector<arttest::Packed>", "arttest::Packed"));
  all.push_back(io::Ptr<Record>("arttest::Record"));
  all.push_back(io::Ptr<Shapes>("arttest::Shapes"));
  // Unlike the other helpers, AddPtrVector appends to `all` itself instead of returning one entry.
  io::AddPtrVector<Record>(all, "arttest::Record");
  all.push_back(io::Wrapper<std::vector<Record>>("std::vector<arttest::Record>"));
  all.push_back(io::Wrapper<std::vector<Shapes>>("std::vector<arttest::Shapes>"));
  // The Packed wrapper is kept in a local so that a "compression" property of "9" can be set on
  // its description before it is moved into the list.
  auto packed = io::Wrapper<std::vector<Packed>>("std::vector<arttest::Packed>");
  packed.description->SetProperty("compression", "9");
  all.push_back(std::move(packed));
  // Like AddPtrVector, this appends the association's entries to `all` directly.
  io::AddAssociation<Record, Shapes>(all, "arttest::Record", "arttest::Shapes");
  return all;
}());

} // namespace
