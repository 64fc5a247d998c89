#pragma once

#include "root/StreamerElement.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace root {

class WriteBuffer;
class ReadBuffer;

/// The description of one class version as ROOT files carry it (a TStreamerInfo record):
/// class name, version, checksum and the ordered elements (bases and members).
struct StreamerInfo {
  std::string className;
  std::int32_t classVersion = 0;
  std::uint32_t checksum = 0;
  std::vector<StreamerElement> elements;

  /// ROOT's checksum of the class layout: with id = 0 and `id = id*3 + c` per character,
  /// hash the class name; per base, hash its name then add its checksum (`baseChecksum(name)`,
  /// 0 when unknown); per member, hash its name and type name, each fixed-array dimension,
  /// and the text of a leading `[count]` in the comment.
  std::uint32_t
  ComputeChecksum(const std::function<std::uint32_t(const std::string&)>& baseChecksum) const;

  /// Writes the TStreamerInfo record (version 9) with its TObjArray of elements. `buffer`
  /// positions must be in key coordinates (the record is written inside a TList payload).
  void Write(WriteBuffer& buffer) const;
  /// Reads the members of a TStreamerInfo record whose header (version `version`) was read.
  static StreamerInfo Read(ReadBuffer& buffer, int version);

  /// The element named `name`, or nullptr.
  const StreamerElement* FindElement(const std::string& name) const;

  bool operator==(const StreamerInfo&) const = default;
};

} // namespace root
