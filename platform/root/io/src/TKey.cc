/*
 * Represents one entry of a directory's key list and reads the record it points at from that
 * directory's file. ReadRecord and CheckRecordHeader refuse to read when there is no file or the
 * file has no reader. Both compare the stored header with the key's own by name, class name and
 * cycle, so a key list pointing at the wrong record raises an IOError instead of returning foreign
 * bytes. ReadObject checks for a registered reader before touching the file; ReadObj wraps it,
 * printing any exception and returning null.
 */
#include "TKey.h"

#include "TDirectory.h"
#include "TFile.h"
#include "root/ClassFactory.h"
#include "root/IOError.h"
#include "root/ReadBuffer.h"
#include "root/detail/Compression.h"
#include "root/detail/FileReader.h"

#include <cstdio>

TKey::TKey(TDirectory* motherDir, const root::detail::KeyHeader& header)
    : TNamed(header.name.c_str(), header.title.c_str()), fHeader(header), fMotherDir(motherDir) {}

TKey::~TKey() = default;

root::detail::KeyRecord TKey::ReadRecord() const {
  TFile* file = fMotherDir ? fMotherDir->GetFile() : nullptr;
  if (file == nullptr || file->GetReader() == nullptr)
    throw root::IOError(file ? file->GetName() : "<no file>", fHeader.seekKey,
                        std::string("key '") + GetName() + "' read from a closed file");
  // The record is fetched with the key's stored byte count, and its header is checked before the
  // payload is handed out.
  root::detail::KeyRecord record = file->ReadKeyRecord(fHeader.seekKey, fHeader.nbytes);
  CheckAgainst(record.header);
  return record;
}

void TKey::CheckRecordHeader() const {
  TFile* file = fMotherDir ? fMotherDir->GetFile() : nullptr;
  if (file == nullptr || file->GetReader() == nullptr)
    throw root::IOError(file ? file->GetName() : "<no file>", fHeader.seekKey,
                        std::string("key '") + GetName() + "' read from a closed file");
  CheckAgainst(file->ReadKeyHeader(fHeader.seekKey));
}

// Title and other header fields are not compared; a mismatch such as 'h1' (TH1F, cycle 2) against
// 'h1' (TH1F, cycle 1) throws with both descriptions.
void TKey::CheckAgainst(const root::detail::KeyHeader& stored) const {
  if (stored.name == fHeader.name && stored.className == fHeader.className &&
      stored.cycle == fHeader.cycle)
    return;
  throw root::IOError(fMotherDir->GetFile()->GetName(), fHeader.seekKey,
                      "the key list of " + fMotherDir->GetPath() + " names " + Describe(fHeader) +
                          ", the record at its position holds " + Describe(stored));
}

std::string TKey::Describe(const root::detail::KeyHeader& header) {
  return "'" + header.name + "' (" + header.className + ", cycle " + std::to_string(header.cycle) +
         ")";
}

std::vector<std::uint8_t> TKey::ReadPayload() const {
  return ReadRecord().payload;
}

std::unique_ptr<TObject> TKey::ReadObject() const {
  TFile* file = fMotherDir != nullptr ? fMotherDir->GetFile() : nullptr;
  // An unknown class is reported and yields null before any bytes are read.
  if (!root::FindReader(fHeader.className)) {
    std::fprintf(stderr,
                 "Error in <TKey::ReadObj>: %s: no reader for class %s of key %s;%d; it is not "
                 "read\n",
                 file != nullptr ? file->GetName() : "<no file>", fHeader.className.c_str(),
                 GetName(), fHeader.cycle);
    return nullptr;
  }
  const root::detail::KeyRecord record = ReadRecord();
  root::ReadBuffer buffer(record.payload, record.header.keylen, file->GetName(), fHeader.seekKey,
                          fMotherDir);
  return buffer.ReadObjectOfClass(fHeader.className);
}

TObject* TKey::ReadObj() const {
  try {
    return ReadObject().release();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Error in <TKey::ReadObj>: %s\n", error.what());
    return nullptr;
  }
}

void TKey::ls(const char* /*option*/) const {
  std::printf("KEY: %s\t%s;%d\t%s\n", fHeader.className.c_str(), GetName(), fHeader.cycle,
              GetTitle());
}
