#pragma once

#include "TObject.h"
#include "root/ReadBuffer.h"
#include "root/WriteBuffer.h"

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace root::tree::detail {

/// ROOT::TIOFeatures as ROOT writes it inside trees and branches: byte count 7, version 0
/// followed by the class checksum, then fIOBits = 0.
void WriteIOFeatures(root::WriteBuffer& buffer);

/// Writes `objects` (pointers or owning pointers) as the embedded TObjArray record of a tree's
/// or branch's lists: each object new, or with `references` a back-reference to one written
/// before.
template <class Range>
void WriteObjectArray(root::WriteBuffer& buffer, const Range& objects, bool references) {
  buffer.StartObject(3);
  buffer.WriteTObjectBase();
  buffer.WriteTString("");
  buffer.WriteInt(static_cast<std::int32_t>(std::distance(std::begin(objects), std::end(objects))));
  buffer.WriteInt(0); // lower bound
  for (const auto& object : objects) {
    if (references)
      buffer.WriteObjectReference(std::to_address(object));
    else
      buffer.WriteObjectPointer(std::to_address(object));
  }
  buffer.EndObject();
}

/// Reads an embedded TObjArray record of `what` ("fBranches", ...), handing each element to
/// `take`; elements are read by `readPointer` when given.
void ReadObjectArray(root::ReadBuffer& buffer, const char* what,
                     const std::function<void(root::ObjectRef)>& take,
                     const std::function<root::ObjectRef()>& readPointer = nullptr);

} // namespace root::tree::detail
