/*
 * Registers a reader that rebuilds a THashList from a stored record by reusing TList's member
 * reading, and adds THashList to the layout set ahead of its collection base entries.
 */
#include "THashList.h"

#include "root/ClassFactory.h"
#include "root/ReadBuffer.h"
#include "root/StreamerInfoSet.h"

#include <memory>

namespace {
std::unique_ptr<TObject> ReadTHashList(root::ReadBuffer& buffer, int version) {
  auto list = std::make_unique<THashList>();
  // THashList writes TList's record (TList's version) under its own class name.
  list->ReadMembers(buffer, version);
  return list;
}
const root::ReaderRegistration kTHashListReader("THashList", &ReadTHashList);
} // namespace

THashList::~THashList() = default;

void THashList::CollectStreamerInfos(root::StreamerInfoSet& infos) const {
  infos.AddClass("THashList");
  TCollection::CollectStreamerInfos(infos);
}
