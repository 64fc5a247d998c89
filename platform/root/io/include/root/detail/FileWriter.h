#pragma once

#include "root/detail/KeyHeader.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace root::detail {

/// What to write as one key record.
struct KeyRequest {
  std::string className;
  std::string name;
  std::string title;
  /// Uncompressed payload (compressed here according to `compression`).
  std::span<const std::uint8_t> payload;
  /// Bytes stored inside the key header after the three strings (e.g. a basket's fields);
  /// they count in fKeylen and are never compressed.
  std::span<const std::uint8_t> extraHeader;
  std::int64_t seekPdir = 0; ///< the directory record this key belongs to
  std::int16_t cycle = 1;
  int compression = 0;     ///< algorithm*100 + level for this key
  bool forceLarge = false; ///< write 64-bit seeks (version 1004) even in a small file
};

/// Where a key was written and its sizes.
struct WrittenKey {
  KeyHeader header; ///< as written (seekKey, nbytes, keylen, objlen, ...)
};

/// The byte sink of a writable file: appends records at the end of the file and rewrites
/// records in place. Writes are not buffered: readers of the file see them at once. Seeks are
/// 64-bit; keys placed beyond 2^31-1 (or all keys, when SetForceLarge is on) get 64-bit seeks.
class FileWriter {
public:
  /// Opens `path` for writing: truncated (RECREATE/NEW) or, with `keepContents`, for update.
  /// Throws root::IOError when the file cannot be opened. Errors name the file `name` (`path`
  /// when empty): a file written under a temporary name says its own.
  FileWriter(const std::string& path, bool keepContents, std::string name = {});
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  ~FileWriter();

  /// Current end of the file (where the next record goes).
  std::int64_t End() const { return fEnd; }
  /// Sets the end (used when opening a file for update, or to reserve space at the start).
  void SetEnd(std::int64_t end) { fEnd = end; }
  /// Reserves `nbytes` at the end; returns their position.
  std::int64_t Allocate(std::int64_t nbytes);
  /// Writes `bytes` at `position` (may extend the file). Throws root::IOError on failure.
  void WriteAt(std::int64_t position, std::span<const std::uint8_t> bytes);
  /// Writes `first` and right after it `second` at `position`, in one system call when it can.
  void WriteAt(std::int64_t position, std::span<const std::uint8_t> first,
               std::span<const std::uint8_t> second);

  /// True when a key written now must use 64-bit seeks.
  bool NextKeyIsLarge() const;
  /// Writes all keys with 64-bit seeks (tests of the large-file layout).
  void SetForceLarge(bool force) { fForceLarge = force; }
  bool ForceLarge() const { return fForceLarge; }

  /// fKeylen of a key with these strings and `extraHeaderSize` extra bytes, as WriteKey will
  /// produce it now (`forceLarge` as in KeyRequest).
  std::int32_t KeyLength(const std::string& className, const std::string& name,
                         const std::string& title, std::size_t extraHeaderSize,
                         bool forceLarge = false) const;
  /// Compresses the payload and appends the key record at the end of the file.
  WrittenKey WriteKey(const KeyRequest& request);
  /// Writes a key record at `position` with an already-encoded payload of exactly
  /// header.nbytes - header.keylen bytes (rewriting directory headers in place).
  void WriteKeyAt(const KeyHeader& header, std::span<const std::uint8_t> storedPayload);

  /// The name errors give the file.
  const std::string& Path() const { return fPath; }

private:
  std::string fPath;
  int fDescriptor = -1;
  std::int64_t fEnd = 0;
  bool fForceLarge = false;
  std::vector<std::uint8_t> fScratch; ///< holds the compressed payload of the key being written
};

} // namespace root::detail
