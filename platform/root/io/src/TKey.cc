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

std::vector<std::uint8_t> TKey::ReadPayload() const {
  TFile* file = fMotherDir ? fMotherDir->GetFile() : nullptr;
  if (file == nullptr || file->GetReader() == nullptr)
    throw root::IOError(file ? file->GetName() : "<no file>", fHeader.seekKey,
                        std::string("key '") + GetName() + "' read from a closed file");
  return file->ReadKeyRecord(fHeader.seekKey, fHeader.nbytes).payload;
}

std::unique_ptr<TObject> TKey::ReadObject() const {
  if (!root::FindReader(fHeader.className)) {
    std::fprintf(stderr, "Error in <TKey::ReadObj>: no reader for class %s of key %s;%d\n",
                 fHeader.className.c_str(), GetName(), fHeader.cycle);
    return nullptr;
  }
  const std::vector<std::uint8_t> payload = ReadPayload();
  TFile* file = fMotherDir->GetFile();
  root::ReadBuffer buffer(payload, fHeader.keylen, file->GetName(), fHeader.seekKey, fMotherDir);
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
