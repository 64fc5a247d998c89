#pragma once

#include "TNamed.h"
#include "root/detail/KeyHeader.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TFile;
class TKey;
class TList;

/// The current directory: where new histograms and trees attach themselves, and where
/// TObject::Write writes. nullptr when no file is open (then new objects are free: their
/// creator owns them).
#define gDirectory (TDirectory::CurrentDirectory())

/// A directory of a ROOT file: its keys (records on file, possibly several cycles per name),
/// its subdirectories, and the in-memory objects attached to it, which it owns and deletes
/// when the file is closed (objects detach themselves with Remove, e.g. from their
/// destructor or SetDirectory(nullptr)).
class TDirectory : public TNamed {
public:
  TDirectory(const TDirectory&) = delete;
  TDirectory& operator=(const TDirectory&) = delete;
  ~TDirectory() override;

  const char* ClassName() const override { return "TDirectory"; }

  /// The current directory, or nullptr when none (no file open).
  static TDirectory* CurrentDirectory();
  /// Makes `directory` (may be nullptr) the current directory.
  static void SetCurrentDirectory(TDirectory* directory);

  /// Saves the current directory and restores it when destroyed; optionally makes
  /// `newCurrent` current meanwhile. When the saved directory is deleted in between (its file
  /// was closed), "no directory" is restored instead of a dangling pointer.
  class TContext {
  public:
    TContext();
    explicit TContext(TDirectory* newCurrent);
    ~TContext();
    TContext(const TContext&) = delete;
    TContext& operator=(const TContext&) = delete;

  private:
    friend class TDirectory;
    TDirectory* fPrevious;
  };

  /// Makes this directory (or the subdirectory `path`, relative, or absolute from the file
  /// with a leading "/") current. False (and unchanged) when `path` does not exist.
  virtual bool cd(const char* path = nullptr);
  /// Creates the subdirectory `name` (a "a/b" path creates the missing levels) and returns
  /// it; returns the existing one when `returnExisting`, else nullptr and an error when it
  /// exists. Only in writable files.
  TDirectory* mkdir(const char* name, const char* title = "", bool returnExisting = false);
  /// The subdirectory at `path` ("a/b", "/a" from the file's top, ".." for the mother), loading
  /// it from the file when needed; nullptr when there is none. Throws root::IOError when the
  /// directory's record or key list on file is corrupt.
  TDirectory* GetDirectory(const char* path);

  /// The object `namecycle` ("h", "h;2", "a/b/h", "a/b/h;1"): an attached in-memory object of
  /// that name first, otherwise the highest (or given) cycle read from its key. A read object
  /// is offered to DirectoryAutoAdd (histograms and trees attach to this directory and belong
  /// to it); others belong to the caller. A subdirectory name returns the directory (owned by
  /// its mother). A key's record must name the object, class and cycle its key-list entry
  /// names. nullptr when not found (with an error when the key list does not match the records
  /// it names) or not readable (an error is printed).
  TObject* Get(const char* namecycle);
  /// Get with a checked cast: nullptr when the object is not a T (that object is then deleted
  /// unless it attached itself to a directory).
  template <class T> T* Get(const char* namecycle) {
    TObject* object = Get(namecycle);
    T* typed = dynamic_cast<T*>(object);
    if (object != nullptr && typed == nullptr)
      DiscardUnowned(object);
    return typed;
  }
  /// The key `name` with cycle `cycle` (9999 = highest) in this directory, or nullptr.
  TKey* GetKey(const char* name, short cycle = 9999) const;
  /// The keys of this directory (TKey objects owned by the directory).
  TList* GetListOfKeys() const { return fKeys.get(); }
  /// The in-memory objects attached to this directory.
  TList* GetList() const { return fObjects.get(); }

  /// Attaches `object` to this directory, which takes ownership; with `replace`, an attached
  /// object of the same name is first removed, with a warning, but not deleted (as in ROOT).
  void Append(TObject* object, bool replace = false);
  void Add(TObject* object, bool replace = false) { Append(object, replace); }
  /// Detaches `object` without deleting it; returns it, or nullptr when it was not attached.
  TObject* Remove(TObject* object);
  /// The attached object named `name`, or nullptr.
  TObject* FindObject(const char* name) const;

  /// Writes every attached object (each object's Write, with this directory current) and then
  /// every loaded subdirectory. Returns the bytes written.
  int Write(const char* name = nullptr, int option = 0, int bufsize = 0) const override;
  /// Writes `object` as a key `name` (default GetName()) with `title` (default GetTitle()),
  /// payload compressed at the file's setting; the next cycle of that name, or replacing
  /// the existing keys with option TObject::kOverwrite. Records the StreamerInfo of every class
  /// the object declares. Returns the bytes written, 0 when the file is not writable.
  int WriteObject(const TObject& object, const char* name = nullptr, const char* title = nullptr,
                  int option = 0);
  /// ROOT's form of WriteObject.
  int WriteTObject(const TObject* object, const char* name = nullptr, const char* option = "",
                   int bufsize = 0);
  /// Deletes the key(s) `namecycle` ("h" all cycles, "h;2" one cycle) from the directory.
  void Delete(const char* namecycle);

  /// Lists the attached objects and keys to standard output, subdirectories indented.
  void ls(const char* option = "") const override;

  /// The file of this directory.
  TFile* GetFile() const { return fFile; }
  /// The mother directory, nullptr for the file itself.
  TDirectory* GetMotherDir() const { return fMother; }
  /// "file.root:/a/b".
  std::string GetPath() const;
  /// Position of this directory's record (key position for subdirectories, fBEGIN for the file).
  std::int64_t GetSeekDir() const { return fSeekDir; }
  /// Position and size of this directory's key list on file (0 when it has none yet).
  std::int64_t GetSeekKeys() const { return fSeekKeys; }
  std::int32_t GetNbytesKeys() const { return fNbytesKeys; }
  /// True when keys can be written (file opened for writing and still open).
  bool IsWritable() const;

protected:
  /// A directory of `file` below `mother` (nullptr for the file itself).
  TDirectory(TFile* file, TDirectory* mother, const char* name, const char* title);

  /// Reads the directory record (TDirectory v5 or v1005) at `recordPosition` in `record`.
  void ReadDirectoryRecord(const std::vector<std::uint8_t>& record, std::int64_t recordPosition);
  /// The 60-byte directory record (v5, or v1005 with 64-bit seeks when `large`).
  std::vector<std::uint8_t> DirectoryRecord(bool large) const;
  /// Reads this directory's key list from the file.
  void ReadKeys();
  /// Called when `missing` is not in the key list: compares every entry of the list with the
  /// record header at its position (once) and prints an error naming both sides of each
  /// mismatch, if any (a damaged list may have lost the name looked for).
  void ReportKeyListDamage(const std::string& missing);
  /// Writes the key lists and records of this directory and its loaded subdirectories
  /// (subdirectories first); on close.
  void WriteKeysAndRecords();
  /// Deletes attached objects and subdirectories (closing).
  void ClearContents();
  /// True when this directory or a loaded subdirectory got or lost keys since it was opened.
  bool AnyDirectoryModified() const;

  /// Adds a key (takes ownership).
  TKey* AppendKey(std::unique_ptr<TKey> key);
  /// Cycle for a new key named `name`.
  short NextCycle(const std::string& name) const;
  void DiscardUnowned(TObject* object);

  TFile* fFile;
  TDirectory* fMother;
  std::unique_ptr<TList> fKeys;                             ///< owns its TKey elements
  std::unique_ptr<TList> fObjects;                          ///< owns attached objects
  std::vector<std::unique_ptr<TDirectory>> fSubdirectories; ///< loaded or created
  std::uint32_t fDatimeC = 0;
  std::uint32_t fDatimeM = 0;
  std::int32_t fNbytesKeys = 0;
  std::int32_t fNbytesName = 0;
  std::int64_t fSeekDir = 0;
  std::int64_t fSeekParent = 0;
  std::int64_t fSeekKeys = 0;
  std::array<std::uint8_t, 16> fUUID{};
  root::detail::KeyHeader fSelfKey; ///< the key of a subdirectory (its record is rewritten there)
  bool fModified = false;           ///< keys changed since opened: key list must be rewritten
  bool fKeyListChecked = false;     ///< the key list was compared with the records it names
  std::vector<std::string> fKeyListDamage; ///< the mismatches found then
};
