/*
 * Supplies the root object behaviour: default name, title and class name, writing to the current
 * directory, copying, listing, and the TObject base record of unique ID and status bits.
 */
#include "TObject.h"

#include "TDirectory.h"
#include "root/ClassFactory.h"
#include "root/ReadBuffer.h"
#include "root/StreamerInfoSet.h"
#include "root/WriteBuffer.h"

#include <cstdio>
#include <memory>

namespace {
std::unique_ptr<TObject> ReadTObject(root::ReadBuffer& buffer, int version) {
  auto object = std::make_unique<TObject>();
  (void)version;
  // The registered reader is entered after the 2-byte version has been consumed; stepping back
  // lets ReadStreamer read the whole base record, version included.
  buffer.SetOffset(buffer.Offset() - 2); // TObject's version is part of its base record
  object->ReadStreamer(buffer);
  return object;
}
const root::ReaderRegistration kTObjectReader("TObject", &ReadTObject);
} // namespace

TObject::~TObject() = default;

const char* TObject::GetName() const {
  return ClassName();
}
const char* TObject::GetTitle() const {
  return "";
}
const char* TObject::ClassName() const {
  return "TObject";
}

int TObject::Write(const char* name, int option, int /*bufsize*/) const {
  TDirectory* directory = TDirectory::CurrentDirectory();
  if (directory == nullptr || !directory->IsWritable()) {
    std::fprintf(stderr, "Error in <TObject::Write>: no writable current directory to write %s\n",
                 GetName());
    return 0;
  }
  return directory->WriteObject(*this, name, nullptr, option);
}

void TObject::Draw(const char* /*option*/) {}

// The copy is whatever the class's own reader rebuilds from this object's written bytes, so state
// outside the stored record is not carried over; newname is ignored here.
TObject* TObject::Clone(const char* /*newname*/) const {
  root::WriteBuffer out;
  out.WriteObjectPointer(this);
  const std::vector<std::uint8_t> bytes = out.Release();
  root::ReadBuffer in(bytes, 0, std::string("<clone of ") + ClassName() + ">");
  root::ObjectRef ref = in.ReadObjectPointer();
  return ref.owned.release();
}

void TObject::ls(const char* /*option*/) const {
  std::printf("OBJ: %s\t%s\t%s\n", ClassName(), GetName(), GetTitle());
}

void TObject::Streamer(root::WriteBuffer& buffer) const {
  buffer.WriteTObjectBase(fUniqueID, fBits & ~static_cast<std::uint32_t>(kIsReferenced));
}

void TObject::CollectStreamerInfos(root::StreamerInfoSet& infos) const {
  infos.AddClass("TObject");
}

void TObject::DirectoryAutoAdd(TDirectory* /*directory*/) {}

void TObject::ReadStreamer(root::ReadBuffer& buffer) {
  const auto [uniqueId, bits] = buffer.ReadTObjectBase();
  fUniqueID = uniqueId;
  // Stored bits lose the referenced flag and gain the not-deleted and on-heap flags; Streamer
  // likewise strips the referenced flag before writing.
  fBits = (bits & ~kIsReferenced) | kNotDeleted | kIsOnHeap;
}
