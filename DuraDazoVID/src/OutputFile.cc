#include "DuraDazoVID/OutputFile.h"

#include "cetlib_except/exception.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace mcdatadaq {

void OutputFile::Closer::operator()(std::FILE* file) const {
  if (std::fclose(file) != 0)
    std::cerr << "DAQSimulator: closing an output file failed: " << std::strerror(errno) << '\n';
}

OutputFile OutputFile::open(const std::string& path) {
  OutputFile file;
  file.fName = path;
  file.fFile.reset(std::fopen(path.c_str(), "wb"));
  if (!file.fFile)
    throw cet::exception("DAQSimulator")
        << "cannot open output file " << path << ": " << std::strerror(errno) << "\n";
  return file;
}

OutputFile::~OutputFile() {
  if (!fFile)
    return;
  if (std::fclose(fFile.release()) != 0)
    std::cerr << "DAQSimulator: closing output file " << fName
              << " failed: " << std::strerror(errno) << '\n';
}

void OutputFile::write(const void* data, std::size_t words) {
  if (!fFile || words == 0)
    return;
  const std::size_t written = std::fwrite(data, sizeof(std::uint32_t), words, fFile.get());
  if (written != words)
    throw cet::exception("DAQSimulator")
        << "writing " << words << " words to " << fName << " failed after " << written
        << " words: " << std::strerror(errno) << "\n";
}

void OutputFile::flush() {
  if (fFile && std::fflush(fFile.get()) != 0)
    throw cet::exception("DAQSimulator")
        << "writing to output file " << fName << " failed: " << std::strerror(errno) << "\n";
}

void OutputFile::close() {
  if (!fFile)
    return;
  if (std::fclose(fFile.release()) != 0)
    throw cet::exception("DAQSimulator")
        << "closing output file " << fName << " failed: " << std::strerror(errno) << "\n";
}

} // namespace mcdatadaq
