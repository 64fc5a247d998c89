#include "TFile.h"

#include "TKey.h"
#include "TList.h"
#include "root/IOError.h"
#include "root/ReadBuffer.h"
#include "root/WriteBuffer.h"
#include "root/detail/Compression.h"
#include "root/detail/Endian.h"
#include "root/detail/FileReader.h"
#include "root/detail/FileWriter.h"
#include "root/detail/MemberTableCore.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace {
constexpr std::int64_t kMaxSmallSeek = std::numeric_limits<std::int32_t>::max();
constexpr int kReleaseVersion = 62806; // the ROOT release whose layout the files follow
constexpr std::int64_t kHeaderReadSize = 100;
constexpr std::size_t kDirectoryRecordSize = 60;
constexpr std::int64_t kLastFreeByte = 2000000000;

std::string Upper(const char* text) {
  std::string upper = text ? text : "";
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return upper;
}

std::int32_t TStringBytes(const std::string& text) {
  return static_cast<std::int32_t>(text.size() + (text.size() < 255 ? 1 : 5));
}
} // namespace

TFile::TFile(const char* name, const char* option, const char* title, int compress)
    : TFile(name ? name : "", name, option, title, compress) {}

TFile::TFile(std::string path, const char* name, const char* option, const char* title,
             int compress)
    : TDirectory(this, nullptr, name ? name : "", title ? title : ""), fPath(std::move(path)),
      fCompress(compress) {
  const std::string mode = Upper(option);
  try {
    if (mode.empty() || mode == "READ") {
      fOption = "READ";
      OpenForReading();
    } else if (mode == "RECREATE") {
      fOption = "CREATE";
      CreateNew();
    } else if (mode == "NEW" || mode == "CREATE") {
      fOption = "CREATE";
      if (std::filesystem::exists(fPath)) {
        MakeZombie("file already exists; NEW and CREATE do not overwrite it");
        return;
      }
      CreateNew();
    } else if (mode == "UPDATE") {
      fOption = "UPDATE";
      if (std::filesystem::exists(fPath))
        OpenForUpdate();
      else
        CreateNew();
    } else {
      MakeZombie("unknown option '" + std::string(option) + "'");
      return;
    }
  } catch (const std::exception& error) {
    MakeZombie(error.what());
    return;
  }
  fOpen = true;
  SetCurrentDirectory(this);
}

TFile::~TFile() {
  try {
    Close();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Error in <TFile::~TFile>: %s\n", error.what());
  }
}

TFile* TFile::Open(const char* name, const char* option, const char* title, int compress) {
  auto file = std::make_unique<TFile>(name, option, title, compress);
  if (file->IsZombie())
    return nullptr;
  return file.release();
}

std::unique_ptr<TFile> TFile::RecreateAs(const std::string& path, const char* name,
                                         const char* title, int compress) {
  return std::unique_ptr<TFile>(new TFile(path, name, "RECREATE", title, compress));
}

void TFile::MakeZombie(const std::string& message) {
  fZombie = true;
  fOpen = false;
  fErrorMessage = message;
  std::fprintf(stderr, "Error in <TFile::TFile>: %s\n", message.c_str());
  fReader.reset();
  fWriter.reset();
  ClearContents();
}

std::int64_t TFile::GetEND() const {
  return fWriter ? fWriter->End() : fEnd;
}

std::int64_t TFile::GetSize() const {
  std::error_code error;
  const auto size = std::filesystem::file_size(fPath, error);
  return error ? -1 : static_cast<std::int64_t>(size);
}

void TFile::OpenForReading() {
  fReader = std::make_unique<root::detail::FileReader>(fPath, GetName());
  ReadHeader();
  const root::detail::KeyRecord top = ReadKeyRecord(fBegin);
  root::ReadBuffer buffer(top.payload, top.header.keylen, GetName(), fBegin);
  fStoredName = buffer.ReadTString(); // the name and title the file was written with
  SetTitle(buffer.ReadTString().c_str());
  fNbytesBegin = top.header.nbytes;
  const std::vector<std::uint8_t> record(
      top.payload.begin() + static_cast<std::ptrdiff_t>(buffer.Offset()), top.payload.end());
  ReadDirectoryRecord(record,
                      fBegin + top.header.keylen + static_cast<std::int64_t>(buffer.Offset()));
  fSeekDir = fBegin;
  ReadKeys();
  ReadStreamerInfoRecord();
}

void TFile::ReadHeader() {
  const std::vector<std::uint8_t> bytes = fReader->ReadUpTo(0, kHeaderReadSize);
  if (bytes.size() < 4 || bytes[0] != 'r' || bytes[1] != 'o' || bytes[2] != 'o' || bytes[3] != 't')
    throw root::IOError(GetName(), 0, "not a ROOT file (no \"root\" magic)");
  root::ReadBuffer buffer(bytes, 0, GetName());
  try {
    buffer.SetOffset(4);
    fVersion = buffer.ReadInt();
    fBegin = buffer.ReadInt();
    fLargeHeader = fVersion >= 1000000;
    if (fLargeHeader)
      fVersion -= 1000000; // kept as the release number
    if (fLargeHeader) {
      fEnd = buffer.ReadLong64();
      fSeekFree = buffer.ReadLong64();
    } else {
      fEnd = buffer.ReadInt();
      fSeekFree = buffer.ReadInt();
    }
    fNbytesFree = buffer.ReadInt();
    buffer.ReadInt(); // number of free segments
    fNbytesName = buffer.ReadInt();
    buffer.ReadUChar(); // fUnits: the version decides the width of seeks
    fCompress = buffer.ReadInt();
    fSeekInfo = fLargeHeader ? buffer.ReadLong64() : buffer.ReadInt();
    fNbytesInfo = buffer.ReadInt();
  } catch (const root::IOError& error) {
    throw root::IOError(GetName(), 0, "truncated file header: " + error.Message());
  }
  const std::int64_t size = fReader->Size();
  if (fBegin < 4 || fBegin >= size)
    throw root::IOError(GetName(), 8,
                        "first record position fBEGIN " + std::to_string(fBegin) +
                            " is outside the file");
  if (fEnd > size)
    throw root::IOError(GetName(), 12,
                        "file is truncated: the header says it ends at " + std::to_string(fEnd) +
                            " but it has " + std::to_string(size) + " bytes");
  if (fSeekInfo < 0 || fSeekInfo > size || fNbytesInfo < 0)
    throw root::IOError(GetName(), 0,
                        "StreamerInfo position " + std::to_string(fSeekInfo) +
                            " is outside the file");
}

void TFile::ReadStreamerInfoRecord() {
  fStoredInfos.clear();
  fStreamerInfoDamage.clear();
  if (fSeekInfo <= 0)
    return;
  // A damaged record spoils only the objects that need it: the records read before (or around)
  // the damage are kept, and the file opens with a warning.
  const auto noteDamage = [this](const std::string& what) {
    fStreamerInfoDamage += (fStreamerInfoDamage.empty() ? "" : "; ") + what;
  };
  try {
    const root::detail::KeyRecord record =
        ReadKeyRecord(fSeekInfo, fNbytesInfo > 0 ? fNbytesInfo : -1);
    root::ReadBuffer buffer(record.payload, record.header.keylen, GetName(), fSeekInfo, this);
    const root::ObjectHeader header = buffer.ReadObjectHeader("TList");
    if (header.version < 4)
      buffer.Fail("unsupported TList version " + std::to_string(header.version));
    buffer.ReadTObjectBase();
    buffer.ReadTString();
    const std::int32_t count = buffer.ReadInt();
    if (count < 0 || static_cast<std::size_t>(count) > buffer.Remaining() / 5)
      buffer.Fail("bad StreamerInfo count " + std::to_string(count));
    for (std::int32_t i = 0; i < count; ++i) {
      const root::PointerHeader pointer = buffer.ReadPointerHeader();
      if (pointer.kind == root::PointerHeader::Kind::NewObject) {
        if (pointer.className == "TStreamerInfo") {
          try {
            const root::ObjectHeader infoHeader = buffer.ReadObjectHeader("TStreamerInfo");
            root::StreamerInfo info = root::StreamerInfo::Read(buffer, infoHeader.version);
            buffer.EndObject(infoHeader, "TStreamerInfo");
            if (buffer.Offset() > pointer.end)
              buffer.Fail("StreamerInfo record runs past its byte count");
            fStoredInfos.push_back(std::move(info));
          } catch (const root::IOError& error) {
            noteDamage("record " + std::to_string(i) + ": " + error.what());
          }
        }
        buffer.SetOffset(pointer.end); // other records (schema rules) are skipped
      }
      buffer.ReadRaw(buffer.ReadUChar()); // option string
    }
    buffer.EndObject(header, "TList");
  } catch (const root::IOError& error) {
    noteDamage(error.what());
  }
  if (!fStreamerInfoDamage.empty()) {
    std::fprintf(stderr,
                 "Warning in <TFile::TFile>: %s: the StreamerInfo record is damaged (%s); %zu "
                 "class records were read, objects that need another cannot be read\n",
                 GetName(), fStreamerInfoDamage.c_str(), fStoredInfos.size());
  }
}

void TFile::CreateNew() {
  fWriter = std::make_unique<root::detail::FileWriter>(fPath, false, GetName());
  fReader = std::make_unique<root::detail::FileReader>(fPath, GetName());
  fVersion = kReleaseVersion;
  fStoredName = GetName();
  fBegin = 100;
  fSeekDir = fBegin;
  fSeekParent = 0;
  const std::int32_t keylen =
      root::detail::KeyHeaderLength("TFile", fStoredName, GetTitle(), false);
  fNbytesName = keylen + TStringBytes(fStoredName) + TStringBytes(GetTitle());
  fNbytesBegin = fNbytesName + static_cast<std::int32_t>(kDirectoryRecordSize);
  fWriter->SetEnd(fBegin + fNbytesBegin);
  fEnd = fWriter->End();
  fModified = true;
  WriteHeaderAndTopDirectory();
}

void TFile::OpenForUpdate() {
  OpenForReading();
  // Writing would replace the damaged record with the records that could be read.
  if (!fStreamerInfoDamage.empty())
    throw root::IOError(GetName(), fSeekInfo,
                        "the StreamerInfo record is damaged, the file is not opened for update");
  fWriter = std::make_unique<root::detail::FileWriter>(fPath, true, GetName());
  fWriter->SetEnd(fEnd);
  fWriter->SetForceLarge(fLargeHeader); // a file in the 64-bit layout stays in it
  // Every stored class version keeps its record; writes add the records of the versions they
  // write.
  for (const root::StreamerInfo& info : fStoredInfos)
    fInfosToWrite.Keep(info);
  // The key list, StreamerInfo and free segments are written anew on close, when something
  // was written (see Close).
}

void TFile::WarnOnce(const std::string& topic, const std::string& text) const {
  if (fWarnedTopics.insert(topic).second)
    std::fprintf(stderr, "%s\n", text.c_str());
}

void TFile::SetForceLargeFile(bool force) {
  if (fWriter)
    fWriter->SetForceLarge(force);
}

int TFile::Write(const char* name, int option, int bufsize) const {
  return TDirectory::Write(name, option, bufsize);
}

const std::vector<root::StreamerInfo>& TFile::GetStreamerInfoList() const {
  fAllInfos = fStoredInfos;
  for (const root::StreamerInfo& info : fInfosToWrite.Infos()) {
    const bool stored =
        std::any_of(fAllInfos.begin(), fAllInfos.end(), [&](const root::StreamerInfo& known) {
          return known.classVersion == info.classVersion && known.className == info.className;
        });
    if (!stored)
      fAllInfos.push_back(info);
  }
  return fAllInfos;
}

const root::StreamerInfo* TFile::FindStreamerInfo(const std::string& className) const {
  for (const root::StreamerInfo& info : GetStreamerInfoList())
    if (info.className == className)
      return &info;
  return nullptr;
}

const root::StreamerInfo* TFile::FindStoredStreamerInfo(std::string_view className,
                                                        int version) const {
  for (const root::StreamerInfo& info : fStoredInfos)
    if (info.classVersion == version && info.className == className)
      return &info;
  return nullptr;
}

void TFile::MakeRecordPlans() const {
  fRecordPlans = std::make_unique<root::detail::RecordPlans>(fStoredInfos);
}

void TFile::AddStreamerInfos(const root::StreamerInfoSet& infos) {
  fInfosToWrite.Merge(infos);
}

root::detail::KeyHeader TFile::ReadKeyHeader(std::int64_t seekKey) const {
  if (fReader == nullptr)
    throw root::IOError(GetName(), seekKey, "file is closed");
  if (fWriter != nullptr)
    fReader->RefreshSize();
  const std::int64_t size = fReader->Size();
  constexpr std::int64_t kFixedPart = 18; // fNbytes ... fCycle
  if (seekKey < 0 || seekKey > size - kFixedPart)
    throw root::IOError(GetName(), seekKey,
                        "key header position is outside the file (" + std::to_string(size) +
                            " bytes)");
  const std::vector<std::uint8_t> fixed = fReader->Read(seekKey, kFixedPart);
  const auto keylen = root::detail::LoadBigEndian<std::int16_t>(fixed.data() + 14);
  if (keylen < kFixedPart || keylen > size - seekKey)
    throw root::IOError(GetName(), seekKey,
                        "key header of " + std::to_string(keylen) + " bytes does not fit");
  const std::vector<std::uint8_t> bytes = fReader->Read(seekKey, keylen);
  try {
    root::ReadBuffer buffer(bytes, 0, GetName());
    return root::detail::KeyHeader::Read(buffer);
  } catch (const root::IOError& error) {
    throw root::IOError(GetName(), seekKey, "corrupt key header: " + error.Message());
  }
}

root::detail::KeyRecord TFile::ReadKeyRecord(std::int64_t seekKey,
                                             std::int32_t expectedNbytes) const {
  root::detail::KeyRecord record;
  ReadKeyRecord(seekKey, expectedNbytes, record);
  return record;
}

void TFile::ReadKeyRecord(std::int64_t seekKey, std::int32_t expectedNbytes,
                          root::detail::KeyRecord& record) const {
  if (fReader == nullptr)
    throw root::IOError(GetName(), seekKey, "file is closed");
  if (fWriter != nullptr)
    fReader->RefreshSize();
  const std::int64_t size = fReader->Size();
  if (seekKey < 0 || seekKey >= size)
    throw root::IOError(GetName(), seekKey,
                        "key position is outside the file (" + std::to_string(size) + " bytes)");
  // Known sizes (baskets, the StreamerInfo record) are read in one go; otherwise fNbytes, in the
  // first bytes of the header, says how much to read.
  constexpr std::int64_t kNbytesField = 4;
  std::vector<std::uint8_t>& bytes = fKeyBytes;
  if (expectedNbytes >= kNbytesField && expectedNbytes <= size - seekKey) {
    fReader->ReadInto(seekKey, expectedNbytes, bytes);
  } else {
    if (size - seekKey < 18)
      throw root::IOError(GetName(), seekKey, "key header cut short by the end of the file");
    fReader->ReadInto(seekKey, kNbytesField, bytes);
    const auto nbytes = root::detail::LoadBigEndian<std::int32_t>(bytes.data());
    if (nbytes < 18 || nbytes > size - seekKey)
      throw root::IOError(GetName(), seekKey,
                          "key of " + std::to_string(nbytes) + " bytes does not fit in the file (" +
                              std::to_string(size) + " bytes)");
    fReader->ReadInto(seekKey, nbytes, bytes);
  }
  try {
    root::ReadBuffer buffer(bytes, 0, GetName());
    record.header = root::detail::KeyHeader::Read(buffer);
  } catch (const root::IOError& error) {
    throw root::IOError(GetName(), seekKey, "corrupt key header: " + error.Message());
  }
  const root::detail::KeyHeader& header = record.header;
  if (expectedNbytes >= 0 && header.nbytes != expectedNbytes)
    throw root::IOError(GetName(), seekKey,
                        "key '" + header.name + "' has " + std::to_string(header.nbytes) +
                            " bytes, expected " + std::to_string(expectedNbytes));
  if (static_cast<std::size_t>(header.nbytes) != bytes.size())
    throw root::IOError(GetName(), seekKey,
                        "key '" + header.name + "' of " + std::to_string(header.nbytes) +
                            " bytes runs past the end of the file");
  const auto base = static_cast<std::size_t>(header.BaseLength());
  const auto headerLength = static_cast<std::size_t>(header.keylen);
  record.extraHeader.assign(bytes.begin() + static_cast<std::ptrdiff_t>(base),
                            bytes.begin() + static_cast<std::ptrdiff_t>(headerLength));
  const std::span<const std::uint8_t> stored(bytes.data() + headerLength,
                                             bytes.size() - headerLength);
  if (header.IsCompressed()) {
    root::detail::DecompressPayload(stored, static_cast<std::size_t>(header.objlen), GetName(),
                                    seekKey + header.keylen, record.payload);
  } else {
    record.payload.assign(stored.begin(), stored.begin() + header.objlen);
  }
}

void TFile::WriteHeaderAndTopDirectory() {
  const bool large = fLargeHeader;
  root::WriteBuffer header;
  header.WriteRaw(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("root"), 4));
  header.WriteInt(large ? fVersion + 1000000 : fVersion);
  header.WriteInt(static_cast<std::int32_t>(fBegin));
  if (large) {
    header.WriteLong64(fEnd);
    header.WriteLong64(fSeekFree);
  } else {
    header.WriteInt(static_cast<std::int32_t>(fEnd));
    header.WriteInt(static_cast<std::int32_t>(fSeekFree));
  }
  header.WriteInt(fNbytesFree);
  header.WriteInt(fSeekFree > 0 ? 1 : 0);
  header.WriteInt(fNbytesName);
  header.WriteUChar(large ? 8 : 4);
  header.WriteInt(fCompress);
  if (large)
    header.WriteLong64(fSeekInfo);
  else
    header.WriteInt(static_cast<std::int32_t>(fSeekInfo));
  header.WriteInt(fNbytesInfo);
  header.WriteUShort(1);
  header.WriteRaw(fUUID);
  while (header.Length() < static_cast<std::size_t>(fBegin))
    header.WriteUChar(0);
  fWriter->WriteAt(0, header.Data());

  // The top directory: key "TFile", then name, title and the directory record.
  root::detail::KeyHeader key;
  key.className = "TFile";
  key.name = fStoredName;
  key.title = GetTitle();
  key.version = 4;
  key.keylen = static_cast<std::int16_t>(key.BaseLength());
  key.nbytes = fNbytesBegin;
  key.objlen = fNbytesBegin - key.keylen;
  key.datime = fDatimeC;
  key.cycle = 1;
  key.seekKey = fBegin;
  key.seekPdir = 0;
  root::WriteBuffer payload;
  payload.WriteTString(fStoredName);
  payload.WriteTString(GetTitle());
  payload.WriteRaw(DirectoryRecord(fWriter->ForceLarge()));
  fWriter->WriteKeyAt(key, payload.Data());
}

void TFile::WriteClosingRecords() {
  root::detail::FileWriter& writer = *fWriter;
  // 1. StreamerInfo of every class written; an empty list when there is none, as readers
  // such as jsroot refuse a file without the record.
  {
    root::detail::KeyRequest request;
    request.className = "TList";
    request.name = "StreamerInfo";
    request.title = "Doubly linked list";
    request.seekPdir = fBegin;
    request.compression = fCompress;
    request.forceLarge = writer.NextKeyIsLarge();
    root::WriteBuffer buffer(
        writer.KeyLength(request.className, request.name, request.title, 0, request.forceLarge));
    buffer.StartObject(5);
    buffer.WriteTObjectBase();
    buffer.WriteTString("");
    buffer.WriteInt(static_cast<std::int32_t>(fInfosToWrite.Infos().size()));
    for (const root::StreamerInfo& info : fInfosToWrite.Infos()) {
      buffer.StartObjectPointer("TStreamerInfo");
      info.Write(buffer);
      buffer.EndObjectPointer();
      buffer.WriteTString("");
    }
    buffer.EndObject();
    request.payload = buffer.Data();
    const root::detail::WrittenKey written = writer.WriteKey(request);
    fSeekInfo = written.header.seekKey;
    fNbytesInfo = written.header.nbytes;
  }
  // 2. Key lists (subdirectories first) and directory records.
  WriteKeysAndRecords();
  // 3. Free segments: one, from the end of this record on.
  {
    root::detail::KeyRequest request;
    request.className = "TFile";
    request.name = fStoredName;
    request.title = GetTitle();
    request.seekPdir = fBegin;
    request.forceLarge = writer.NextKeyIsLarge();
    const std::int32_t keylen =
        writer.KeyLength(request.className, request.name, request.title, 0, request.forceLarge);
    const std::int64_t seekFree = writer.End();
    const bool largeSegment = request.forceLarge || seekFree + 64 > kMaxSmallSeek;
    const std::int64_t end = seekFree + keylen + (largeSegment ? 18 : 10);
    root::WriteBuffer buffer(keylen);
    buffer.WriteShort(largeSegment ? 1001 : 1);
    if (largeSegment) {
      buffer.WriteLong64(end);
      buffer.WriteLong64(std::max<std::int64_t>(kLastFreeByte, end + kLastFreeByte));
    } else {
      buffer.WriteInt(static_cast<std::int32_t>(end));
      buffer.WriteInt(static_cast<std::int32_t>(kLastFreeByte));
    }
    request.payload = buffer.Data();
    const root::detail::WrittenKey written = writer.WriteKey(request);
    fSeekFree = written.header.seekKey;
    fNbytesFree = written.header.nbytes;
  }
  // 4. Header and top directory record.
  fEnd = writer.End();
  fLargeHeader = writer.ForceLarge() || fEnd > kMaxSmallSeek;
  WriteHeaderAndTopDirectory();
}

void TFile::Close(const char* /*option*/) {
  if (!fOpen)
    return;
  // Leave no current directory pointing into this file.
  for (TDirectory* current = CurrentDirectory(); current != nullptr;
       current = current->GetMotherDir()) {
    if (current == this) {
      SetCurrentDirectory(nullptr);
      break;
    }
  }
  fOpen = false;
  std::exception_ptr failure;
  // A file opened for update and left unchanged is not touched.
  if (fWriter && (fOption != "UPDATE" || AnyDirectoryModified())) {
    fModified = true; // the header and top record change with every closing
    fOpen = true;     // writing the closing records needs an open file
    try {
      WriteClosingRecords();
    } catch (...) {
      failure = std::current_exception();
    }
    fOpen = false;
  }
  Release();
  if (failure)
    std::rethrow_exception(failure);
}

void TFile::Release() {
  ClearContents();
  fRecordPlans.reset();
  fWriter.reset();
  fReader.reset();
}
