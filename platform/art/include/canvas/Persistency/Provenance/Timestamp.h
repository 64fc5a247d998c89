#pragma once

#include <compare>
#include <cstdint>

namespace art {

/// A 64-bit time stamp: high word seconds, low word nanoseconds (the framework's convention).
class Timestamp {
public:
  using TimeValue_t = std::uint64_t;
  Timestamp() = default;
  explicit constexpr Timestamp(TimeValue_t value) : value_{value} {}

  constexpr TimeValue_t value() const noexcept { return value_; }
  constexpr std::uint32_t timeLow() const noexcept { return static_cast<std::uint32_t>(value_); }
  constexpr std::uint32_t timeHigh() const noexcept {
    return static_cast<std::uint32_t>(value_ >> 32);
  }
  /// The invalid (zero) time stamp.
  static constexpr Timestamp invalidTimestamp() { return Timestamp{0}; }
  friend constexpr auto operator<=>(Timestamp, Timestamp) = default;

private:
  TimeValue_t value_{0};
};

} // namespace art
