#pragma once

#include "TDirectory.h"
#include "root/StreamerInfo.h"
#include "root/StreamerInfoSet.h"
#include "root/detail/KeyHeader.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace root::detail {
class FileReader;
class FileWriter;
class RecordPlans;
} // namespace root::detail

/// A ROOT file: the top directory, the file header, the StreamerInfo list and the byte
/// source/sink.
///
/// Options: "READ" (also "" ), "RECREATE" (create or truncate), "NEW"/"CREATE" (refuse an
/// existing file), "UPDATE" (open an existing file to add keys; created when missing).
/// A file that cannot be opened is a zombie: IsZombie() is true, GetErrorMessage() says why,
/// and an error line is printed. Opening makes the file the current directory; Close
/// deletes the objects attached to its directories and makes "no directory" current when the
/// current directory was inside this file. Nothing is written without Write(): Close only
/// writes the StreamerInfo, key lists, free segments and header (as ROOT does).
/// UPDATE appends: the replaced key lists and StreamerInfo record stay in the file as unused
/// space; a file opened for update and not changed is left untouched. The new StreamerInfo record
/// holds every (class, version) record the file had, and those of the versions written.
/// Payloads are written with zlib at the setting's level whatever its algorithm; reading takes
/// zlib, LZMA, LZ4 and ZSTD.
class TFile : public TDirectory {
public:
  TFile(const char* name, const char* option = "READ", const char* title = "", int compress = 101);
  ~TFile() override;

  const char* ClassName() const override { return "TFile"; }

  /// Opens a file; returns nullptr (after printing the error) when it is a zombie. The caller
  /// owns the file.
  static TFile* Open(const char* name, const char* option = "READ", const char* title = "",
                     int compress = 101);
  /// Creates a file at `path`, as RECREATE does, that names itself `name`: GetName(), the name
  /// its header and top directory store, and the file its errors name. A file written under a
  /// temporary name and then moved over its final name carries the final one. A zombie when it
  /// cannot be created, as the constructor makes.
  static std::unique_ptr<TFile> RecreateAs(const std::string& path, const char* name,
                                           const char* title = "", int compress = 101);

  bool IsZombie() const { return fZombie; }
  bool IsOpen() const { return !fZombie && fOpen; }
  /// Why the file is a zombie ("" otherwise).
  const std::string& GetErrorMessage() const { return fErrorMessage; }
  /// "READ", "CREATE" (new or recreated) or "UPDATE".
  const char* GetOption() const { return fOption.c_str(); }
  /// Writes the closing records when writable, then releases the file and deletes the
  /// attached objects. Errors while writing throw root::IOError.
  void Close(const char* option = "");
  /// Writes every attached object of every directory (see TDirectory::Write).
  int Write(const char* name = nullptr, int option = 0, int bufsize = 0) const override;

  /// algorithm*100 + level (101 = zlib level 1; 0 = none).
  int GetCompressionSettings() const { return fCompress; }
  void SetCompressionSettings(int settings) { fCompress = settings; }
  int GetCompressionAlgorithm() const { return fCompress / 100; }
  int GetCompressionLevel() const { return fCompress % 100; }
  void SetCompressionLevel(int level) { fCompress = (fCompress / 100) * 100 + level; }

  /// fVersion of the header (ROOT release, e.g. 62806; + 1000000 in the 64-bit layout).
  int GetVersion() const { return fLargeHeader ? fVersion + 1000000 : fVersion; }
  /// fEND: end of the used part of the file (while writing: where the next record goes).
  std::int64_t GetEND() const;
  /// fBEGIN: position of the first record (100).
  std::int64_t GetBEGIN() const { return fBegin; }
  /// Size of the file on disk.
  std::int64_t GetSize() const;
  /// True when the header uses 64-bit seeks (large file).
  bool IsLarge() const { return fLargeHeader; }

  /// The StreamerInfo records stored in the file (read when opened; for a writable file,
  /// those read plus those recorded by writes so far).
  const std::vector<root::StreamerInfo>& GetStreamerInfoList() const;
  /// The stored StreamerInfo of `className`, or nullptr.
  const root::StreamerInfo* FindStreamerInfo(const std::string& className) const;
  /// The StreamerInfo of `className` at class version `version` read from the file, or nullptr.
  const root::StreamerInfo* FindStoredStreamerInfo(std::string_view className, int version) const;
  /// What was wrong with the file's StreamerInfo record ("" when it was read whole). A file whose
  /// record is damaged opens for reading with a warning, keeping the class records that could be
  /// read; it is not opened for update.
  const std::string& GetStreamerInfoDamage() const { return fStreamerInfoDamage; }
  /// How the file's StreamerInfo records are read into the member tables of the classes
  /// (root/MemberTable.h), kept while the file is open.
  root::detail::RecordPlans& GetRecordPlans() const {
    if (!fRecordPlans)
      MakeRecordPlans();
    return *fRecordPlans;
  }
  /// Records StreamerInfos to write on close (TDirectory::WriteObject does it for each
  /// object; the tree layer may add more).
  void AddStreamerInfos(const root::StreamerInfoSet& infos);

  /// Reads the header of the key record at `seekKey` alone. Throws root::IOError when it is not
  /// a key header.
  root::detail::KeyHeader ReadKeyHeader(std::int64_t seekKey) const;
  /// Reads the key record at `seekKey` (a basket): header, extra header bytes, decompressed
  /// payload. When `expectedNbytes` >= 0 it must equal the key's fNbytes. Throws
  /// root::IOError on any inconsistency.
  root::detail::KeyRecord ReadKeyRecord(std::int64_t seekKey,
                                        std::int32_t expectedNbytes = -1) const;
  /// The same into `record` (reusing its storage: the hot path of reading baskets).
  void ReadKeyRecord(std::int64_t seekKey, std::int32_t expectedNbytes,
                     root::detail::KeyRecord& record) const;

  /// Prints `text` to standard error the first time this file is given `topic`.
  void WarnOnce(const std::string& topic, const std::string& text) const;

  /// Writes every later key, directory and the header with 64-bit seeks, as a file over 2 GB
  /// would be written (tests of the large-file layout). Call right after creating the file.
  void SetForceLargeFile(bool force);

  /// The byte source; nullptr when closed.
  root::detail::FileReader* GetReader() const { return fReader.get(); }
  /// The byte sink; nullptr unless writable and open.
  root::detail::FileWriter* GetWriter() const { return fWriter.get(); }

private:
  /// The constructor's work, for the file at `path` named `name`.
  TFile(std::string path, const char* name, const char* option, const char* title, int compress);
  void OpenForReading();
  void CreateNew();
  void OpenForUpdate();
  void ReadHeader();
  void ReadStreamerInfoRecord();
  void MakeRecordPlans() const;
  void WriteClosingRecords();
  void WriteHeaderAndTopDirectory();
  void MakeZombie(const std::string& message);
  /// Returns the file to the state of a closed file (no reader/writer, contents deleted).
  void Release();

  std::string fPath; ///< where the file is on disk (its name unless made by RecreateAs)
  std::string fOption;
  std::string fStoredName; ///< the name in the top directory record (kept by UPDATE)
  std::string fErrorMessage;
  std::unique_ptr<root::detail::FileReader> fReader;
  std::unique_ptr<root::detail::FileWriter> fWriter;
  std::vector<root::StreamerInfo> fStoredInfos;                    ///< read from the file
  std::string fStreamerInfoDamage;                                 ///< see GetStreamerInfoDamage
  mutable std::unique_ptr<root::detail::RecordPlans> fRecordPlans; ///< see GetRecordPlans
  mutable std::set<std::string> fWarnedTopics;                     ///< see WarnOnce
  root::StreamerInfoSet fInfosToWrite;                             ///< recorded by writes
  mutable std::vector<root::StreamerInfo> fAllInfos;               ///< cache of the union
  mutable std::vector<std::uint8_t> fKeyBytes; ///< the key record being read, as stored
  std::int64_t fBegin = 100;
  std::int64_t fEnd = 0;
  std::int64_t fSeekFree = 0;
  std::int64_t fSeekInfo = 0;
  std::int32_t fNbytesFree = 0;
  std::int32_t fNbytesInfo = 0;
  std::int32_t fNbytesBegin = 0; ///< bytes of the top directory key record
  int fVersion = 62806;          ///< the release number, without the 64-bit layout's 1000000
  int fCompress = 101;
  bool fLargeHeader = false;
  bool fZombie = false;
  bool fOpen = false;

  friend class TDirectory;
};
