/*
 * Stores objects in index slots that may be null, and writes and reads the TObjArray record:
 * TObject base, name, slot count, lower bound and one object pointer per slot. Reading makes the
 * array owner and keeps null slots, so positions survive a round trip up to the last non-null
 * slot.
 */
#include "TObjArray.h"

#include "root/ClassFactory.h"
#include "root/ReadBuffer.h"
#include "root/StreamerInfoSet.h"
#include "root/WriteBuffer.h"

#include <memory>

namespace {
std::unique_ptr<TObject> ReadTObjArray(root::ReadBuffer& buffer, int version) {
  auto array = std::make_unique<TObjArray>();
  array->ReadMembers(buffer, version);
  return array;
}
const root::ReaderRegistration kTObjArrayReader("TObjArray", &ReadTObjArray);
} // namespace

TObjArray::~TObjArray() = default;

void TObjArray::AddAt(TObject* object, int index) {
  if (index < 0)
    return;
  auto& elements = Elements();
  // Setting past the end grows the array with null slots, e.g. AddAt(x, 3) on a 1-slot array gives
  // size 4 with slots 1 and 2 null; negative indexes are ignored above.
  if (static_cast<std::size_t>(index) >= elements.size())
    elements.resize(static_cast<std::size_t>(index) + 1, nullptr);
  elements[static_cast<std::size_t>(index)] = object;
}

int TObjArray::GetLast() const {
  for (int i = GetSize() - 1; i >= 0; --i)
    if (At(i) != nullptr)
      return i;
  return -1;
}

void TObjArray::Streamer(root::WriteBuffer& buffer) const {
  buffer.StartObject(3);
  TObject::Streamer(buffer);
  buffer.WriteTString(GetName());
  // Trailing null slots are dropped: slots [a, null, b, null] write a count of 3.
  const int count = GetLast() + 1;
  buffer.WriteInt(count);
  buffer.WriteInt(fLowerBound);
  for (int i = 0; i < count; ++i)
    buffer.WriteObjectPointer(At(i));
  buffer.EndObject();
}

void TObjArray::CollectStreamerInfos(root::StreamerInfoSet& infos) const {
  infos.AddClass("TObjArray");
  TCollection::CollectStreamerInfos(infos);
}

void TObjArray::ReadStreamer(root::ReadBuffer& buffer) {
  const root::ObjectHeader header = buffer.ReadObjectHeader("TObjArray");
  ReadMembers(buffer, header.version);
  buffer.EndObject(header, "TObjArray");
}

void TObjArray::ReadMembers(root::ReadBuffer& buffer, int version) {
  if (version < 3)
    buffer.Fail("unsupported TObjArray version " + std::to_string(version));
  SetOwner(true);
  TObject::ReadStreamer(buffer);
  SetName(buffer.ReadTString().c_str());
  const std::int32_t count = buffer.ReadInt();
  fLowerBound = buffer.ReadInt();
  // Each slot takes at least 4 bytes.
  if (count < 0 || static_cast<std::size_t>(count) > buffer.Remaining() / 4)
    buffer.Fail("bad TObjArray slot count " + std::to_string(count));
  for (std::int32_t i = 0; i < count; ++i) {
    root::ObjectRef ref = buffer.ReadObjectPointer();
    if (ref.owned) {
      Elements().push_back(ref.owned.release());
    } else {
      Elements().push_back(ref.object);
      if (ref.object != nullptr)
        MarkBorrowed(ref.object);
    }
  }
}
