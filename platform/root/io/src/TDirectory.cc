#include "TDirectory.h"

#include "TFile.h"
#include "TKey.h"
#include "TList.h"
#include "root/IOError.h"
#include "root/ReadBuffer.h"
#include "root/StreamerInfoSet.h"
#include "root/WriteBuffer.h"
#include "root/detail/FileReader.h"
#include "root/detail/FileWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace {
TDirectory* gCurrentDirectory = nullptr;
std::vector<TDirectory::TContext*> gContexts; // live contexts, told when a directory dies
constexpr std::int64_t kMaxSmallSeek = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kDirectoryRecordSize = 60;

// Splits "name;cycle"; cycle 9999 when none is given. False when the cycle is not a number.
bool SplitCycle(const std::string& namecycle, std::string& name, short& cycle) {
  const auto semicolon = namecycle.rfind(';');
  name = namecycle.substr(0, semicolon);
  cycle = 9999;
  if (semicolon == std::string::npos)
    return true;
  const std::string digits = namecycle.substr(semicolon + 1);
  if (digits.empty() || digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
    return false;
  cycle = static_cast<short>(std::stoi(digits));
  return true;
}

bool IsDirectoryClass(const char* className) {
  return std::strcmp(className, "TDirectory") == 0 || std::strcmp(className, "TDirectoryFile") == 0;
}

void FillUUID(std::array<std::uint8_t, 16>& uuid) {
  std::random_device device;
  for (auto& byte : uuid)
    byte = static_cast<std::uint8_t>(device() & 0xFFu);
}
} // namespace

TDirectory::TDirectory(TFile* file, TDirectory* mother, const char* name, const char* title)
    : TNamed(name, title), fFile(file), fMother(mother), fKeys(std::make_unique<TList>()),
      fObjects(std::make_unique<TList>()) {
  fKeys->SetOwner(true);
  fObjects->SetOwner(true);
  fDatimeC = fDatimeM = root::detail::CurrentDatime();
  FillUUID(fUUID);
}

TDirectory::TContext::TContext() : fPrevious(CurrentDirectory()) {
  gContexts.push_back(this);
}

TDirectory::TContext::TContext(TDirectory* newCurrent) : TContext() {
  SetCurrentDirectory(newCurrent);
}

TDirectory::TContext::~TContext() {
  std::erase(gContexts, this);
  SetCurrentDirectory(fPrevious);
}

TDirectory::~TDirectory() {
  if (gCurrentDirectory == this)
    gCurrentDirectory = nullptr;
  for (TContext* context : gContexts)
    if (context->fPrevious == this)
      context->fPrevious = nullptr;
  ClearContents();
}

TDirectory* TDirectory::CurrentDirectory() {
  return gCurrentDirectory;
}

void TDirectory::SetCurrentDirectory(TDirectory* directory) {
  gCurrentDirectory = directory;
}

bool TDirectory::cd(const char* path) {
  TDirectory* target = (path == nullptr || *path == '\0') ? this : GetDirectory(path);
  if (target == nullptr) {
    std::fprintf(stderr, "Error in <TDirectory::cd>: unknown directory %s in %s\n", path,
                 GetPath().c_str());
    return false;
  }
  SetCurrentDirectory(target);
  return true;
}

bool TDirectory::IsWritable() const {
  return fFile != nullptr && fFile->IsOpen() && fFile->GetWriter() != nullptr;
}

std::string TDirectory::GetPath() const {
  std::string path;
  for (const TDirectory* directory = this; directory != nullptr && directory->fMother != nullptr;
       directory = directory->fMother)
    path = "/" + std::string(directory->GetName()) + path;
  return std::string(fFile ? fFile->GetName() : "") + ":" + (path.empty() ? "/" : path);
}

TDirectory* TDirectory::GetDirectory(const char* path) {
  if (path == nullptr)
    return nullptr;
  std::string rest = path;
  TDirectory* directory = this;
  if (const auto colon = rest.find(":/"); colon != std::string::npos) {
    rest = rest.substr(colon + 1);
  }
  if (!rest.empty() && rest.front() == '/')
    directory = fFile ? static_cast<TDirectory*>(fFile) : this;
  std::size_t start = 0;
  while (directory != nullptr && start <= rest.size()) {
    const auto slash = rest.find('/', start);
    const std::string part =
        rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") {
      directory = directory->fMother;
    } else if (!part.empty() && part != ".") {
      TDirectory* child = nullptr;
      for (const auto& subdirectory : directory->fSubdirectories)
        if (part == subdirectory->GetName())
          child = subdirectory.get();
      if (child == nullptr) {
        TKey* key = directory->GetKey(part.c_str());
        if (key == nullptr) {
          directory->ReportKeyListDamage(part);
          return nullptr;
        }
        if (!IsDirectoryClass(key->GetClassName())) {
          // Not a directory, unless the key list is damaged there.
          key->CheckRecordHeader();
          return nullptr;
        }
        auto loaded = std::unique_ptr<TDirectory>(
            new TDirectory(directory->fFile, directory, part.c_str(), key->GetTitle()));
        const root::detail::KeyRecord record = key->ReadRecord();
        loaded->fSelfKey = key->Header();
        loaded->ReadDirectoryRecord(record.payload, key->GetSeekKey() + key->GetKeylen());
        loaded->ReadKeys();
        child = loaded.get();
        directory->fSubdirectories.push_back(std::move(loaded));
      }
      directory = child;
    }
    if (slash == std::string::npos)
      break;
    start = slash + 1;
  }
  return directory;
}

TDirectory* TDirectory::mkdir(const char* name, const char* title, bool returnExisting) {
  if (name == nullptr || *name == '\0')
    return nullptr;
  const std::string path = name;
  if (const auto slash = path.find('/'); slash != std::string::npos) {
    TDirectory* first = mkdir(path.substr(0, slash).c_str(), "", true);
    return first ? first->mkdir(path.substr(slash + 1).c_str(), title, returnExisting) : nullptr;
  }
  if (TKey* key = GetKey(name); key != nullptr || FindObject(name) != nullptr) {
    if (returnExisting && key != nullptr && IsDirectoryClass(key->GetClassName()))
      return GetDirectory(name);
    std::fprintf(stderr, "Error in <TDirectory::mkdir>: an object named %s already exists in %s\n",
                 name, GetPath().c_str());
    return nullptr;
  }
  if (!IsWritable()) {
    std::fprintf(stderr, "Error in <TDirectory::mkdir>: %s is not writable\n", GetPath().c_str());
    return nullptr;
  }
  const char* directoryTitle = (title == nullptr || *title == '\0') ? name : title;
  auto created = std::unique_ptr<TDirectory>(new TDirectory(fFile, this, name, directoryTitle));
  root::detail::FileWriter& writer = *fFile->GetWriter();
  created->fSeekParent = fSeekDir;
  const bool large = writer.NextKeyIsLarge();
  created->fSeekDir = writer.End(); // where WriteKey puts the key
  const std::vector<std::uint8_t> record = created->DirectoryRecord(large);
  root::detail::KeyRequest request;
  request.className = "TDirectory";
  request.name = name;
  request.title = directoryTitle;
  request.payload = record;
  request.seekPdir = fSeekDir;
  request.cycle = 1;
  request.forceLarge = large;
  const root::detail::WrittenKey written = writer.WriteKey(request);
  created->fSeekDir = written.header.seekKey;
  created->fNbytesName = written.header.keylen;
  created->fSelfKey = written.header;
  created->fModified = true;
  AppendKey(std::make_unique<TKey>(this, written.header));
  TDirectory* result = created.get();
  fSubdirectories.push_back(std::move(created));
  return result;
}

TObject* TDirectory::Get(const char* namecycle) {
  if (namecycle == nullptr)
    return nullptr;
  const std::string text = namecycle;
  const auto slash = text.rfind('/');
  if (slash != std::string::npos) {
    TDirectory* directory = nullptr;
    try {
      directory = slash == 0 ? GetDirectory("/") : GetDirectory(text.substr(0, slash).c_str());
    } catch (const root::IOError& error) {
      std::fprintf(stderr, "Error in <TDirectory::Get>: %s\n", error.what());
      return nullptr;
    }
    return directory ? directory->Get(text.substr(slash + 1).c_str()) : nullptr;
  }
  std::string name;
  short cycle = 9999;
  if (!SplitCycle(text, name, cycle))
    return nullptr;
  if (cycle == 9999) {
    if (TObject* attached = FindObject(name.c_str()))
      return attached;
  }
  TKey* key = GetKey(name.c_str(), cycle);
  if (key == nullptr) {
    ReportKeyListDamage(text);
    return nullptr;
  }
  if (IsDirectoryClass(key->GetClassName())) {
    try {
      return GetDirectory(name.c_str());
    } catch (const root::IOError& error) {
      std::fprintf(stderr, "Error in <TDirectory::Get>: %s\n", error.what());
      return nullptr;
    }
  }
  TObject* object = key->ReadObj();
  if (object != nullptr)
    object->DirectoryAutoAdd(this);
  return object;
}

TKey* TDirectory::GetKey(const char* name, short cycle) const {
  if (name == nullptr)
    return nullptr;
  TKey* best = nullptr;
  for (TObject* element : *fKeys) {
    auto* key = static_cast<TKey*>(element);
    if (std::strcmp(key->GetName(), name) != 0)
      continue;
    if (cycle == 9999) {
      if (best == nullptr || key->GetCycle() > best->GetCycle())
        best = key;
    } else if (key->GetCycle() == cycle) {
      return key;
    }
  }
  return best;
}

void TDirectory::Append(TObject* object, bool replace) {
  if (object == nullptr)
    return;
  if (std::find(fObjects->begin(), fObjects->end(), object) != fObjects->end())
    return;
  if (replace) {
    // As ROOT does: the replaced object is detached, not deleted (its owner may still use it).
    if (TObject* same = FindObject(object->GetName())) {
      std::fprintf(
          stderr,
          "Warning in <TDirectory::Append>: Replacing existing %s: %s (potential memory leak)\n",
          same->ClassName(), same->GetName());
      fObjects->Remove(same);
    }
  }
  fObjects->Add(object);
}

TObject* TDirectory::Remove(TObject* object) {
  return fObjects->Remove(object);
}

TObject* TDirectory::FindObject(const char* name) const {
  return fObjects->FindObject(name);
}

int TDirectory::Write(const char* /*name*/, int /*option*/, int /*bufsize*/) const {
  if (!IsWritable())
    return 0;
  TContext context(const_cast<TDirectory*>(this));
  int nbytes = 0;
  const std::vector<TObject*> objects(fObjects->begin(), fObjects->end());
  for (const TObject* object : objects)
    nbytes += object->Write();
  for (const auto& subdirectory : fSubdirectories)
    nbytes += subdirectory->Write();
  return nbytes;
}

int TDirectory::WriteObject(const TObject& object, const char* name, const char* title,
                            int option) {
  if (!IsWritable()) {
    std::fprintf(stderr, "Error in <TDirectory::WriteObject>: %s is not writable\n",
                 GetPath().c_str());
    return 0;
  }
  const std::string keyName = (name != nullptr && *name != '\0') ? name : object.GetName();
  const std::string keyTitle = title != nullptr ? title : object.GetTitle();
  if ((option & kOverwrite) != 0)
    Delete(keyName.c_str());
  root::detail::FileWriter& writer = *fFile->GetWriter();
  const bool large = fSeekDir > kMaxSmallSeek;
  const std::int32_t keylen = writer.KeyLength(object.ClassName(), keyName, keyTitle, 0, large);
  root::WriteBuffer buffer(keylen);
  object.Streamer(buffer);
  root::StreamerInfoSet infos;
  object.CollectStreamerInfos(infos);
  fFile->AddStreamerInfos(infos);

  root::detail::KeyRequest request;
  request.className = object.ClassName();
  request.name = keyName;
  request.title = keyTitle;
  request.payload = buffer.Data();
  request.seekPdir = fSeekDir;
  request.cycle = NextCycle(keyName);
  request.compression = fFile->GetCompressionSettings();
  request.forceLarge = large;
  const root::detail::WrittenKey written = writer.WriteKey(request);
  if (written.header.keylen != keylen)
    throw root::IOError(writer.Path(), written.header.seekKey,
                        "key length changed while writing " + keyName);
  AppendKey(std::make_unique<TKey>(this, written.header));
  return written.header.nbytes;
}

int TDirectory::WriteTObject(const TObject* object, const char* name, const char* option,
                             int /*bufsize*/) {
  if (object == nullptr)
    return 0;
  const bool overwrite =
      option != nullptr && (std::strstr(option, "overwrite") || std::strstr(option, "Overwrite"));
  return WriteObject(*object, name, nullptr, overwrite ? kOverwrite : 0);
}

void TDirectory::Delete(const char* namecycle) {
  if (namecycle == nullptr)
    return;
  std::string name;
  short cycle = 9999;
  if (!SplitCycle(namecycle, name, cycle))
    return;
  std::vector<TObject*> doomed;
  for (TObject* element : *fKeys) {
    auto* key = static_cast<TKey*>(element);
    if (name == key->GetName() && (cycle == 9999 || key->GetCycle() == cycle) &&
        !IsDirectoryClass(key->GetClassName()))
      doomed.push_back(key);
  }
  for (TObject* key : doomed)
    delete fKeys->Remove(key);
  if (!doomed.empty())
    fModified = true;
}

void TDirectory::ls(const char* option) const {
  std::printf("%s*\t\t%s\t%s\n", ClassName(), GetName(), GetTitle());
  for (const TObject* object : *fObjects)
    object->ls(option);
  for (const TObject* key : *fKeys)
    key->ls(option);
}

TKey* TDirectory::AppendKey(std::unique_ptr<TKey> key) {
  TKey* raw = key.release();
  fKeys->Add(raw);
  fModified = true;
  fDatimeM = root::detail::CurrentDatime();
  return raw;
}

short TDirectory::NextCycle(const std::string& name) const {
  const TKey* key = GetKey(name.c_str());
  return key == nullptr ? 1 : static_cast<short>(key->GetCycle() + 1);
}

void TDirectory::DiscardUnowned(TObject* object) {
  if (dynamic_cast<TDirectory*>(object) != nullptr)
    return;
  // Objects that attached themselves to a directory of this file belong to it.
  std::vector<const TDirectory*> pending{fFile ? static_cast<const TDirectory*>(fFile) : this};
  while (!pending.empty()) {
    const TDirectory* directory = pending.back();
    pending.pop_back();
    if (std::find(directory->fObjects->begin(), directory->fObjects->end(), object) !=
        directory->fObjects->end())
      return;
    for (const auto& subdirectory : directory->fSubdirectories)
      pending.push_back(subdirectory.get());
  }
  delete object;
}

void TDirectory::ReadDirectoryRecord(const std::vector<std::uint8_t>& record,
                                     std::int64_t recordPosition) {
  const std::string path = fFile ? fFile->GetName() : "";
  root::ReadBuffer buffer(record, 0, path);
  try {
    const std::int16_t version = buffer.ReadShort();
    fDatimeC = buffer.ReadUInt();
    fDatimeM = buffer.ReadUInt();
    fNbytesKeys = buffer.ReadInt();
    fNbytesName = buffer.ReadInt();
    if (version > 1000) {
      fSeekDir = buffer.ReadLong64();
      fSeekParent = buffer.ReadLong64();
      fSeekKeys = buffer.ReadLong64();
    } else {
      fSeekDir = buffer.ReadInt();
      fSeekParent = buffer.ReadInt();
      fSeekKeys = buffer.ReadInt();
    }
    if (buffer.Remaining() >= 18) {
      buffer.ReadUShort();
      const auto uuid = buffer.ReadRaw(16);
      std::copy(uuid.begin(), uuid.end(), fUUID.begin());
    }
  } catch (const root::IOError& error) {
    throw root::IOError(path, recordPosition,
                        std::string("corrupt directory record of ") + GetName() + ": " +
                            error.Message());
  }
  if (fNbytesKeys < 0 || fSeekKeys < 0 || fSeekDir < 0)
    throw root::IOError(path, recordPosition,
                        std::string("corrupt directory record of ") + GetName() + ": fSeekKeys " +
                            std::to_string(fSeekKeys) + ", fNbytesKeys " +
                            std::to_string(fNbytesKeys));
  fModified = false;
}

std::vector<std::uint8_t> TDirectory::DirectoryRecord(bool large) const {
  large =
      large || fSeekDir > kMaxSmallSeek || fSeekParent > kMaxSmallSeek || fSeekKeys > kMaxSmallSeek;
  root::WriteBuffer buffer;
  buffer.WriteShort(large ? 1005 : 5);
  buffer.WriteUInt(fDatimeC);
  buffer.WriteUInt(fDatimeM);
  buffer.WriteInt(fNbytesKeys);
  buffer.WriteInt(fNbytesName);
  if (large) {
    buffer.WriteLong64(fSeekDir);
    buffer.WriteLong64(fSeekParent);
    buffer.WriteLong64(fSeekKeys);
  } else {
    buffer.WriteInt(static_cast<std::int32_t>(fSeekDir));
    buffer.WriteInt(static_cast<std::int32_t>(fSeekParent));
    buffer.WriteInt(static_cast<std::int32_t>(fSeekKeys));
  }
  buffer.WriteUShort(1);
  buffer.WriteRaw(fUUID);
  while (buffer.Length() < kDirectoryRecordSize)
    buffer.WriteUChar(0);
  return buffer.Release();
}

void TDirectory::ReadKeys() {
  fKeys->Delete();
  if (fSeekKeys == 0)
    return;
  // The key list is read as fNbytesKeys bytes (its key header, then the list, never
  // compressed), as other readers do: some writers leave the key's own fNbytes too small.
  root::detail::FileReader& reader = *fFile->GetReader();
  std::int64_t length = fNbytesKeys;
  if (length <= 0)
    length = fFile->ReadKeyRecord(fSeekKeys).header.nbytes;
  const std::vector<std::uint8_t> bytes = reader.Read(fSeekKeys, length);
  root::ReadBuffer buffer(bytes, 0, fFile->GetName(), fSeekKeys);
  const root::detail::KeyHeader listHeader = root::detail::KeyHeader::Read(buffer);
  buffer.SetOffset(static_cast<std::size_t>(listHeader.keylen));
  const std::int32_t count = buffer.ReadInt();
  // A key header takes at least 29 bytes.
  if (count < 0 || static_cast<std::size_t>(count) > buffer.Remaining() / 29)
    buffer.Fail("bad key count " + std::to_string(count) + " in the key list of " +
                std::string(GetName()));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t start = buffer.Offset();
    root::detail::KeyHeader header = root::detail::KeyHeader::Read(buffer);
    // The key list holds the headers only; extra fields (never present for listed keys) are
    // skipped.
    buffer.SetOffset(start + static_cast<std::size_t>(header.BaseLength()));
    fKeys->Add(new TKey(this, header));
  }
  // A count too small would leave keys out unseen.
  if (buffer.Remaining() > 0)
    std::fprintf(stderr,
                 "Warning in <TDirectory::ReadKeys>: %s: the key list at byte %lld holds %d keys "
                 "and %zu more bytes, which are not read\n",
                 GetPath().c_str(), static_cast<long long>(fSeekKeys), count, buffer.Remaining());
  fKeyListChecked = false;
  fKeyListDamage.clear();
  fModified = false;
}

void TDirectory::ReportKeyListDamage(const std::string& missing) {
  if (!fKeyListChecked) {
    fKeyListChecked = true;
    for (const TObject* element : *fKeys) {
      const auto& listed = static_cast<const TKey*>(element)->Header();
      try {
        const root::detail::KeyHeader stored = fFile->ReadKeyHeader(listed.seekKey);
        if (stored.name != listed.name || stored.className != listed.className ||
            stored.cycle != listed.cycle)
          fKeyListDamage.push_back(TKey::Describe(listed) + " at byte " +
                                   std::to_string(listed.seekKey) + ", where the record holds " +
                                   TKey::Describe(stored));
      } catch (const root::IOError& error) {
        fKeyListDamage.push_back(TKey::Describe(listed) + ": " + error.what());
      }
    }
  }
  if (fKeyListDamage.empty())
    return;
  std::string damage;
  for (const std::string& entry : fKeyListDamage)
    damage += (damage.empty() ? "" : "; ") + entry;
  std::fprintf(stderr,
               "Error in <TDirectory::Get>: %s has no key %s, and its key list does not match "
               "the records it names: %s\n",
               GetPath().c_str(), missing.c_str(), damage.c_str());
}

void TDirectory::WriteKeysAndRecords() {
  for (const auto& subdirectory : fSubdirectories)
    subdirectory->WriteKeysAndRecords();
  if (!fModified)
    return;
  root::detail::FileWriter& writer = *fFile->GetWriter();
  const bool isFile = fMother == nullptr;
  root::detail::KeyRequest request;
  request.className = isFile ? "TFile" : "TDirectory";
  request.name = isFile ? fFile->fStoredName : GetName();
  request.title = GetTitle();
  request.seekPdir = fSeekDir;
  const bool large = writer.NextKeyIsLarge() || fSeekDir > kMaxSmallSeek;
  request.forceLarge = large;
  root::WriteBuffer buffer(
      writer.KeyLength(request.className, request.name, request.title, 0, large));
  buffer.WriteInt(fKeys->GetSize());
  for (const TObject* element : *fKeys)
    static_cast<const TKey*>(element)->Header().Write(buffer);
  request.payload = buffer.Data();
  const root::detail::WrittenKey written = writer.WriteKey(request);
  fSeekKeys = written.header.seekKey;
  fNbytesKeys = written.header.nbytes;
  if (!isFile) {
    // Rewrite this directory's record in its key, in place.
    writer.WriteKeyAt(fSelfKey, DirectoryRecord(writer.ForceLarge()));
  }
  fModified = false;
}

bool TDirectory::AnyDirectoryModified() const {
  if (fModified)
    return true;
  return std::any_of(fSubdirectories.begin(), fSubdirectories.end(),
                     [](const auto& subdirectory) { return subdirectory->AnyDirectoryModified(); });
}

void TDirectory::ClearContents() {
  fObjects->Delete();
  fSubdirectories.clear();
  fKeys->Delete();
}
