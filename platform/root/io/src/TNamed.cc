#include "TNamed.h"

#include "root/ClassFactory.h"
#include "root/ReadBuffer.h"
#include "root/StoredLayout.h"
#include "root/StreamerInfoSet.h"
#include "root/WriteBuffer.h"

#include <memory>

namespace {
std::unique_ptr<TObject> ReadTNamed(root::ReadBuffer& buffer, int version) {
  auto named = std::make_unique<TNamed>();
  named->ReadMembers(buffer, version);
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
  if (auto* named = dynamic_cast<TNamed*>(copy);
      named != nullptr && newname != nullptr && *newname != '\0')
    named->SetName(newname);
  return copy;
}

void TNamed::Streamer(root::WriteBuffer& buffer) const {
  buffer.StartObject(1);
  TObject::Streamer(buffer);
  buffer.WriteTString(fName);
  buffer.WriteTString(fTitle);
  buffer.EndObject();
}

void TNamed::CollectStreamerInfos(root::StreamerInfoSet& infos) const {
  infos.AddClass("TNamed");
}

void TNamed::ReadStreamer(root::ReadBuffer& buffer) {
  const root::ObjectHeader header = buffer.ReadObjectHeader("TNamed");
  ReadMembers(buffer, header.version);
  buffer.EndObject(header, "TNamed");
}

void TNamed::ReadMembers(root::ReadBuffer& buffer, int version) {
  if (root::ReadsThroughStreamerInfo(buffer, version == 1)) {
    static const root::StoredLayout<TNamed> layout =
        root::StoredLayout<TNamed>()
            .Base("TObject",
                  [](TNamed& named, root::ReadBuffer& in) { named.TObject::ReadStreamer(in); })
            .Record("fName", "TString",
                    [](TNamed& named, root::ReadBuffer& in, const root::StreamerElement&) {
                      named.fName = in.ReadTString();
                    })
            .Record("fTitle", "TString",
                    [](TNamed& named, root::ReadBuffer& in, const root::StreamerElement&) {
                      named.fTitle = in.ReadTString();
                    });
    layout.ReadMembers(buffer, *this, "TNamed", version);
    return;
  }
  TObject::ReadStreamer(buffer);
  fName = buffer.ReadTString();
  fTitle = buffer.ReadTString();
}
