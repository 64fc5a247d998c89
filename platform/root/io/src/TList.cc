/*
 * Gives TList its writing and reading of the stored list record and registers a reader that builds
 * a TList from one. Add and AddFirst ignore null pointers. Reading makes the list owner, then adds
 * each element; elements the buffer returns as references to objects it already produced, rather
 * than as new objects, are marked borrowed.
 */
#include "TList.h"

#include "root/ClassFactory.h"
#include "root/ReadBuffer.h"
#include "root/StreamerInfoSet.h"
#include "root/WriteBuffer.h"

#include <memory>

namespace {
std::unique_ptr<TObject> ReadTList(root::ReadBuffer& buffer, int version) {
  auto list = std::make_unique<TList>();
  list->ReadMembers(buffer, version);
  return list;
}
const root::ReaderRegistration kTListReader("TList", &ReadTList);
} // namespace

TList::~TList() = default;

void TList::Add(TObject* object) {
  if (object != nullptr)
    TCollection::Add(object);
}

void TList::AddFirst(TObject* object) {
  if (object != nullptr)
    Elements().insert(Elements().begin(), object);
}

void TList::Streamer(root::WriteBuffer& buffer) const {
  buffer.StartObject(5);
  TObject::Streamer(buffer);
  buffer.WriteTString(GetName());
  buffer.WriteInt(GetSize());
  // Each element is followed by an empty option string, giving the 5-byte minimum per element that
  // ReadMembers checks: a 4-byte pointer tag plus a 1-byte length.
  for (const TObject* element : Elements()) {
    buffer.WriteObjectPointer(element);
    buffer.WriteTString("");
  }
  buffer.EndObject();
}

void TList::CollectStreamerInfos(root::StreamerInfoSet& infos) const {
  infos.AddClass(ClassName());
  TCollection::CollectStreamerInfos(infos);
}

void TList::ReadStreamer(root::ReadBuffer& buffer) {
  const root::ObjectHeader header = buffer.ReadObjectHeader(ClassName());
  ReadMembers(buffer, header.version);
  buffer.EndObject(header, ClassName());
}

void TList::ReadMembers(root::ReadBuffer& buffer, int version) {
  if (version < 4)
    buffer.Fail("unsupported TList version " + std::to_string(version));
  SetOwner(true);
  TObject::ReadStreamer(buffer);
  SetName(buffer.ReadTString().c_str());
  const std::int32_t count = buffer.ReadInt();
  // Each element takes at least 5 bytes (pointer and option length).
  if (count < 0 || static_cast<std::size_t>(count) > buffer.Remaining() / 5)
    buffer.Fail("bad TList element count " + std::to_string(count));
  for (std::int32_t i = 0; i < count; ++i) {
    root::ObjectRef ref = buffer.ReadObjectPointer();
    const std::size_t optionLength = buffer.ReadUChar();
    // The option text is read and discarded.
    buffer.ReadRaw(optionLength);
    if (ref.owned) {
      Add(ref.owned.release());
    } else if (ref.object != nullptr) {
      Add(ref.object);
      MarkBorrowed(ref.object);
    }
  }
}
