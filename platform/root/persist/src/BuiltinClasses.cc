// Registers the ROOT value classes that products embed and that ROOT stores with a form of its
// own: TVector3 (class version 3: the TObject base, then fX, fY, fZ).

#include "TVector3.h"
#include "root/ReadBuffer.h"
#include "root/WriteBuffer.h"
#include "root/persist/Dictionary.h"

namespace {

// Builds TVector3's entry by hand. It holds a class version 3 description with a factory and three
// double members at offsets measured on a sample object, plus a custom streamer that writes the
// TObject base and then x, y, z.
root::persist::DictionaryEntry Vector3Entry() {
  auto description = std::make_unique<TClass>("TVector3", sizeof(TVector3), 3);
  description->SetFactory([]() -> void* { return new TVector3(); },
                          [](void* object) { delete static_cast<TVector3*>(object); });
  description->SetProperty("ClassVersion", "3");
  const TVector3 sample;
  const char* names[] = {"fX", "fY", "fZ"};
  std::size_t index = 0;
  // Each offset is the member's address minus the sample's address. Names are given by position,
  // so StoredMembers must yield x, y, z in that order and at most three members.
  for (auto member : TVector3::StoredMembers()) {
    const auto offset =
        reinterpret_cast<const char*>(&(sample.*member)) - reinterpret_cast<const char*>(&sample);
    description->AddDataMember(
        TDataMember(names[index++], "double", static_cast<std::size_t>(offset)));
  }
  root::persist::DictionaryEntry entry{std::move(description),
                                       root::persist::ValueAccess<TVector3>()};
  root::persist::CustomStreamer custom;
  custom.bases = {"TObject"};
  custom.members = {{"fX", "double"}, {"fY", "double"}, {"fZ", "double"}};
  custom.isTObject = true;
  custom.write = [](root::persist::ObjectStreamer&, root::WriteBuffer& buffer, const void* object) {
    const auto& vector = *static_cast<const TVector3*>(object);
    buffer.WriteTObjectBase();
    buffer.WriteDouble(vector.X());
    buffer.WriteDouble(vector.Y());
    buffer.WriteDouble(vector.Z());
  };
  // Must mirror the writer exactly: the TObject base, then x, y, z. The values are read into
  // locals and set together with SetXYZ.
  custom.read = [](root::persist::ObjectStreamer&, root::ReadBuffer& buffer, void* object) {
    auto& vector = *static_cast<TVector3*>(object);
    buffer.ReadTObjectBase();
    const double x = buffer.ReadDouble();
    const double y = buffer.ReadDouble();
    const double z = buffer.ReadDouble();
    vector.SetXYZ(x, y, z);
  };
  entry.access->custom = std::move(custom);
  return entry;
}

// Registers the entry when the library loads and removes it when the Dictionary is destroyed.
const root::persist::Dictionary gBuiltinClasses([] {
  std::vector<root::persist::DictionaryEntry> all;
  all.push_back(Vector3Entry());
  return all;
}());

} // namespace
