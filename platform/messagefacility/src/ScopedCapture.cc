/*
 * Records the messages that deliver hands to it while the object is alive. The constructor
 * registers the object and the destructor unregisters it, so its lifetime is the capture window.
 * Queries read only the local list.
 */
#include "messagefacility/MessageLogger/Capture.h"

#include "CaptureRegistry.h"

#include <algorithm>
#include <iterator>

namespace mf {

ScopedCapture::ScopedCapture(bool echo) : echo_(echo) {
  // The registry keeps this pointer, which is why copying the object is disabled.
  detail::add_capture(this);
}

ScopedCapture::~ScopedCapture() {
  detail::remove_capture(this);
}

std::vector<CapturedMessage> const& ScopedCapture::messages() const noexcept {
  return messages_;
}

// Returns copies, so later clear calls do not affect the result.
std::vector<CapturedMessage> ScopedCapture::inCategory(std::string const& category) const {
  std::vector<CapturedMessage> selected;
  std::copy_if(messages_.begin(), messages_.end(), std::back_inserter(selected),
               [&](CapturedMessage const& message) { return message.category == category; });
  return selected;
}

std::size_t ScopedCapture::count(Severity severity) const {
  return static_cast<std::size_t>(
      std::count_if(messages_.begin(), messages_.end(),
                    [&](CapturedMessage const& message) { return message.severity == severity; }));
}

void ScopedCapture::clear() noexcept {
  messages_.clear();
}

// Runs while deliver holds the registry lock.
void ScopedCapture::record(CapturedMessage message) {
  messages_.push_back(std::move(message));
}

} // namespace mf
