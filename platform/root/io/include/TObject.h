#pragma once

#include "Rtypes.h"

#include <cstdint>

namespace root {
class WriteBuffer;
class ReadBuffer;
class StreamerInfoSet;
} // namespace root
class TDirectory;

/// Base of every object the ROOT stand-in can hold in a directory or write to a file.
///
/// Writing: a class overrides `Streamer` to write its complete record (for classes with a
/// byte-count header: `buffer.StartObject(version)`, its bases' records, its members,
/// `buffer.EndObject()`) and `CollectStreamerInfos` to declare every class whose StreamerInfo
/// the file must carry (its own, its bases', its members').
/// Reading: a class registers a reader with `root::RegisterReader` (see root/ClassFactory.h).
class TObject {
public:
  /// Status bits (ROOT's values); only kCanDelete and kMustCleanup are used in memory.
  enum EStatusBits : std::uint32_t {
    kCanDelete = 1u << 0,
    kMustCleanup = 1u << 3,
    kIsReferenced = 1u << 4,
    kIsOnHeap = 0x01000000u,
    kNotDeleted = 0x02000000u,
  };
  /// Options of Write (ROOT's values): kOverwrite replaces the existing keys of the same name.
  enum EWriteOptions { kSingleKey = 1, kOverwrite = 2, kWriteDelete = 4 };

  TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
  virtual ~TObject();

  /// Name of the object; TObject returns its class name, as ROOT does.
  virtual const char* GetName() const;
  /// Title of the object; "" for TObject.
  virtual const char* GetTitle() const;
  /// Class name as stored in files ("TObject", "TNamed", "TH1F", ...).
  virtual const char* ClassName() const;

  /// Writes the object as a new key (next cycle) into the current directory (gDirectory), under
  /// `name` or GetName(). Returns the number of bytes written, 0 when there is no writable
  /// current directory (an error is printed). `option` may be kOverwrite; `bufsize` is ignored.
  virtual int Write(const char* name = nullptr, int option = 0, int bufsize = 0) const;
  /// Draws the object; the default does nothing (graphics only record what is drawn).
  virtual void Draw(const char* option = "");
  /// Deep copy made by writing the object into a buffer and reading it back with the class's
  /// registered reader. Returns nullptr when the class has no reader. The caller owns the copy.
  virtual TObject* Clone(const char* newname = "") const;
  /// Prints a one-line description (class, name, title) to standard output.
  virtual void ls(const char* option = "") const;

  /// Writes the object's record. TObject itself writes the TObject base part (version 1,
  /// fUniqueID, fBits) without a byte count, as ROOT embeds it in derived classes.
  virtual void Streamer(root::WriteBuffer& buffer) const;
  /// Adds the StreamerInfo of this class and of every class it contains to `infos`.
  virtual void CollectStreamerInfos(root::StreamerInfoSet& infos) const;
  /// Called by TDirectory::Get after the object was read from `directory`: objects that
  /// attach themselves to their directory (histograms, trees) override it and Append
  /// themselves. The default does nothing: the caller of Get owns the object.
  virtual void DirectoryAutoAdd(TDirectory* directory);

  /// Reads the TObject base part (version, fUniqueID, fBits) written by TObject::Streamer.
  void ReadStreamer(root::ReadBuffer& buffer);

  std::uint32_t GetUniqueID() const { return fUniqueID; }
  void SetUniqueID(std::uint32_t id) { fUniqueID = id; }
  bool TestBit(std::uint32_t bit) const { return (fBits & bit) != 0; }
  void SetBit(std::uint32_t bit, bool set = true) { fBits = set ? (fBits | bit) : (fBits & ~bit); }
  void ResetBit(std::uint32_t bit) { SetBit(bit, false); }

private:
  std::uint32_t fUniqueID = 0;
  std::uint32_t fBits = kNotDeleted | kIsOnHeap;
};
