#pragma once

#include "TNamed.h"
#include "root/detail/KeyHeader.h"

#include <cstdint>
#include <memory>
#include <vector>

class TDirectory;

/// A key of a directory: the header of one stored record (class, name, title, cycle, sizes,
/// position) and access to its payload. Keys belong to their directory.
class TKey : public TNamed {
public:
  /// A key of `motherDir` described by `header` (as read from its key list or just written).
  TKey(TDirectory* motherDir, const root::detail::KeyHeader& header);
  ~TKey() override;

  const char* ClassName() const override { return "TKey"; }
  /// Class of the stored object ("TH1F", "TDirectory", ...).
  const char* GetClassName() const { return fHeader.className.c_str(); }
  short GetCycle() const { return fHeader.cycle; }
  int GetNbytes() const { return fHeader.nbytes; }
  int GetObjlen() const { return fHeader.objlen; }
  int GetKeylen() const { return fHeader.keylen; }
  short GetVersion() const { return fHeader.version; }
  std::uint32_t GetDatime() const { return fHeader.datime; }
  std::int64_t GetSeekKey() const { return fHeader.seekKey; }
  std::int64_t GetSeekPdir() const { return fHeader.seekPdir; }
  /// True when the payload is stored compressed.
  bool IsCompressed() const { return fHeader.IsCompressed(); }
  const root::detail::KeyHeader& Header() const { return fHeader; }
  TDirectory* GetMotherDir() const { return fMotherDir; }

  /// The payload, decompressed (exactly GetObjlen() bytes). Reads the key header at
  /// GetSeekKey() again and checks it against this key. Throws root::IOError on any
  /// inconsistency (file and byte offset in the message).
  std::vector<std::uint8_t> ReadPayload() const;
  /// Reads the object with the reader registered for its class. Throws root::IOError on bad
  /// data; returns nullptr (and prints an error) when no reader is registered for the class.
  std::unique_ptr<TObject> ReadObject() const;
  /// ROOT's form: like ReadObject, but the caller owns the raw pointer and any failure prints
  /// an error and returns nullptr.
  TObject* ReadObj() const;

  void ls(const char* option = "") const override;

private:
  root::detail::KeyHeader fHeader;
  TDirectory* fMotherDir;
};
