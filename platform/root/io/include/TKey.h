#pragma once

#include "TNamed.h"
#include "root/detail/KeyHeader.h"

#include <cstdint>
#include <memory>
#include <string>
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

  /// The record at GetSeekKey(): its header, which must name the same object, class and cycle as
  /// this key (the key list's entry), and its payload, decompressed. Throws root::IOError on any
  /// inconsistency, naming the file, the byte offset and both sides of a mismatch.
  root::detail::KeyRecord ReadRecord() const;
  /// Reads the record's header alone and checks it as ReadRecord does.
  void CheckRecordHeader() const;
  /// The payload of ReadRecord().
  std::vector<std::uint8_t> ReadPayload() const;
  /// "'name' (class, cycle N)" of a key header, for messages.
  static std::string Describe(const root::detail::KeyHeader& header);
  /// Reads the object with the reader registered for its class. Throws root::IOError on bad
  /// data; returns nullptr (and prints an error) when no reader is registered for the class.
  std::unique_ptr<TObject> ReadObject() const;
  /// ROOT's form: like ReadObject, but the caller owns the raw pointer and any failure prints
  /// an error and returns nullptr.
  TObject* ReadObj() const;

  void ls(const char* option = "") const override;

private:
  /// Throws root::IOError naming both when `stored` (a record header) names another object,
  /// class or cycle than this key.
  void CheckAgainst(const root::detail::KeyHeader& stored) const;

  root::detail::KeyHeader fHeader;
  TDirectory* fMotherDir;
};
