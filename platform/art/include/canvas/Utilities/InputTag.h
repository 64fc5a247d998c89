#pragma once

#include <iosfwd>
#include <string>

namespace art {

/// Names a product by module label, instance name and (optionally) process name.
/// Written as text "label", "label:instance" or "label:instance:process".
class InputTag {
public:
  InputTag() = default;
  /// Parses "label[:instance[:process]]"; more than two colons is a Configuration error.
  InputTag(std::string const& text); // NOLINT: implicit, as strings are used for tags everywhere
  InputTag(char const* text);        // NOLINT
  InputTag(std::string label, std::string instance, std::string process = "");

  std::string const& label() const noexcept { return label_; }
  std::string const& instance() const noexcept { return instance_; }
  std::string const& process() const noexcept { return process_; }
  bool empty() const noexcept { return label_.empty() && instance_.empty() && process_.empty(); }
  /// "label:instance:process" with empty trailing parts left out.
  std::string encode() const;

  friend bool operator==(InputTag const&, InputTag const&) = default;

private:
  std::string label_;
  std::string instance_;
  std::string process_;
};

std::ostream& operator<<(std::ostream& os, InputTag const& tag);

} // namespace art
