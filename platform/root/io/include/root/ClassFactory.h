#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TObject;

namespace root {

class ReadBuffer;

/// Builds an object of one class from its record: called after the record header (byte count
/// and class version) was read, with that version; reads the members and returns the object.
/// The caller checks that the members ended where the byte count says. Throws root::IOError
/// (through the buffer) on bad data, or when the version is not supported.
using ObjectReader = std::function<std::unique_ptr<TObject>(ReadBuffer& buffer, int version)>;

/// Registers the reader of `className` (replacing a previous one). Libraries register their
/// classes from static initialisers: `static const root::ReaderRegistration r("TH1F", &Read);`.
void RegisterReader(const std::string& className, ObjectReader reader);
/// Forgets the reader of `className`.
void UnregisterReader(const std::string& className);
/// The reader of `className`, or an empty function when none is registered. The first time a
/// class has none, the ROOT libraries that register readers (histograms, trees) are loaded, so
/// that their classes are read also in a program that links them without calling them.
ObjectReader FindReader(std::string_view className);

/// Registers a reader for the lifetime of a static object (unregisters it when the library
/// that holds the object is unloaded).
class ReaderRegistration {
public:
  ReaderRegistration(std::string className, ObjectReader reader);
  ~ReaderRegistration();
  ReaderRegistration(const ReaderRegistration&) = delete;
  ReaderRegistration& operator=(const ReaderRegistration&) = delete;

private:
  std::string fClassName;
};

} // namespace root
