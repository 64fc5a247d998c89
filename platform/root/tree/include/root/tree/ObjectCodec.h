#pragma once

#include <cstdint>
#include <functional>

namespace root {
class WriteBuffer;
class ReadBuffer;
class StreamerInfoSet;
} // namespace root

namespace root::tree {

/// How an unsplit object branch stores one object per entry. The branch keeps the bytes and
/// their entry offsets; the codec writes and reads the object. ROOT stores an unsplit object as
/// its members (bases and data members) without a record header of its own, so `write` should
/// write exactly that, and `read` must consume every byte of the entry. The buffers count
/// positions from the basket key, as class tags and references inside the entry require.
struct ObjectCodec {
  /// Writes the object at `object` (never null).
  std::function<void(WriteBuffer& buffer, const void* object)> write;
  /// Reads an entry into the existing object at `object`.
  std::function<void(ReadBuffer& buffer, void* object)> read;
  /// Adds the StreamerInfo records that describe what `write` stores.
  std::function<void(StreamerInfoSet& infos)> collectStreamerInfos;
  /// Class version and StreamerInfo checksum recorded in the branch.
  std::int16_t classVersion = 1;
  std::uint32_t checksum = 0;
};

} // namespace root::tree
