/*
 * Holds a name and title, storing null arguments as empty strings, and describes its stored record
 * through one member table: the TObject base followed by fName and fTitle as text. The same table
 * drives writing, reading a whole record, and reading the members for the registered TNamed
 * reader.
 */
#include "TNamed.h"

#include "root/ClassFactory.h"
#include "root/MemberTable.h"
#include "root/ReadBuffer.h"
#include "root/StreamerInfoSet.h"
#include "root/WriteBuffer.h"

#include <memory>

namespace {
std::unique_ptr<TObject> ReadTNamed(root::ReadBuffer& buffer, int version) {
  auto named = std::make_unique<TNamed>();
  TNamed::Members().ReadMembers(*named, buffer, version);
  return named;
}
const root::ReaderRegistration kTNamedReader("TNamed", &ReadTNamed);
} // namespace

TNamed::TNamed(const char* name, const char* title)
    : fName(name ? name : ""), fTitle(title ? title : "") {}

TNamed::~TNamed() = default;

void TNamed::SetName(const char* name) {
  fName = name ? name : "";
}
void TNamed::SetTitle(const char* title) {
  fTitle = title ? title : "";
}
void TNamed::SetNameTitle(const char* name, const char* title) {
  SetName(name);
  SetTitle(title);
}

TObject* TNamed::Clone(const char* newname) const {
  TObject* copy = TObject::Clone(newname);
  // The copy comes from TObject's write-and-read round trip; the name is replaced only for a
  // non-empty new name, so null or "" keeps the original name.
  if (auto* named = dynamic_cast<TNamed*>(copy);
      named != nullptr && newname != nullptr && *newname != '\0')
    named->SetName(newname);
  return copy;
}

const root::MemberTable<TNamed>& TNamed::Members() {
  static const root::MemberTable<TNamed> table(root::MemberList<TNamed>("TNamed")
                                                   .ObjectBase()
                                                   .Text("fName", &TNamed::fName)
                                                   .Text("fTitle", &TNamed::fTitle));
  return table;
}

void TNamed::Streamer(root::WriteBuffer& buffer) const {
  Members().Write(*this, buffer);
}

void TNamed::CollectStreamerInfos(root::StreamerInfoSet& infos) const {
  infos.AddClass("TNamed");
}

void TNamed::ReadStreamer(root::ReadBuffer& buffer) {
  Members().Read(*this, buffer);
}
