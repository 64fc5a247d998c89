/*
 * Splits a "label:instance:process" string into an input tag's three parts, and writes a tag back
 * out either in that form or as labelled text. encode drops trailing empty parts, so "a:" and "a"
 * give the same tag.
 */
#include "canvas/Utilities/InputTag.h"
#include "canvas/Utilities/Exception.h"

#include <ostream>

namespace art {

InputTag::InputTag(std::string const& text) {
  // With no ':', the whole text is the label and the instance and process keep their defaults.
  std::size_t const first = text.find(':');
  label_ = text.substr(0, first);
  if (first == std::string::npos)
    return;
  std::size_t const second = text.find(':', first + 1);
  // Example: for "mod:inst:proc", first is 3 and second is 8, so the instance is substr(4, 8-3-1 =
  // 4), "inst". An npos length takes the rest of the string.
  instance_ = text.substr(first + 1, second == std::string::npos ? second : second - first - 1);
  if (second == std::string::npos)
    return;
  process_ = text.substr(second + 1);
  // Any further ':' after the second, as in "a:b:c:d", is a Configuration error.
  if (process_.find(':') != std::string::npos)
    throw Exception(errors::Configuration)
        << "InputTag \"" << text << "\" has more than three parts (label:instance:process)\n";
}

InputTag::InputTag(char const* text) : InputTag{std::string{text}} {}

InputTag::InputTag(std::string label, std::string instance, std::string process)
    : label_{std::move(label)}, instance_{std::move(instance)}, process_{std::move(process)} {}

std::string InputTag::encode() const {
  std::string text = label_;
  // The instance separator is written even for an empty instance when a process follows, so label
  // "a" with process "p" encodes as "a::p" and parses back the same.
  if (!instance_.empty() || !process_.empty())
    text += ':' + instance_;
  if (!process_.empty())
    text += ':' + process_;
  return text;
}

std::ostream& operator<<(std::ostream& os, InputTag const& tag) {
  return os << "InputTag:  label = " << tag.label() << ", instance = " << tag.instance()
            << ", process = " << tag.process();
}

} // namespace art
