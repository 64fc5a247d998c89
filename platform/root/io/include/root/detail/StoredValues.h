#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace root::detail {

/// The values of one basic member read through a StreamerInfo element: a number, or the elements
/// of a fixed or `[count]` array, as stored (integers exactly, reals as doubles).
class StoredValues {
public:
  StoredValues() = default;
  /// One integer (read as unsigned when `isUnsigned`).
  StoredValues(std::int64_t value, bool isUnsigned)
      : fInteger(value), fSize(1), fUnsigned(isUnsigned) {}
  /// One real.
  explicit StoredValues(double value) : fReal(value), fSize(1), fIsReal(true) {}
  StoredValues(std::vector<std::int64_t> integers, bool isUnsigned)
      : fIntegers(std::move(integers)), fSize(fIntegers.size()), fUnsigned(isUnsigned),
        fArray(true) {}
  explicit StoredValues(std::vector<double> reals)
      : fReals(std::move(reals)), fSize(fReals.size()), fIsReal(true), fArray(true) {}

  std::size_t Size() const { return fSize; }
  bool IsReal() const { return fIsReal; }
  /// Element `index` (0 when there is none) converted to T.
  template <class T> T As(std::size_t index = 0) const {
    static_assert(std::is_arithmetic_v<T>);
    if (index >= fSize)
      return T{};
    if (fIsReal)
      return static_cast<T>(fArray ? fReals[index] : fReal);
    const std::int64_t value = fArray ? fIntegers[index] : fInteger;
    if (fUnsigned)
      return static_cast<T>(static_cast<std::uint64_t>(value));
    return static_cast<T>(value);
  }
  /// Every element converted to T.
  template <class T> std::vector<T> AsVector() const {
    std::vector<T> values(Size());
    for (std::size_t i = 0; i < values.size(); ++i)
      values[i] = As<T>(i);
    return values;
  }

private:
  std::int64_t fInteger = 0; // a single value is kept here, without an allocation
  double fReal = 0;
  std::vector<std::int64_t> fIntegers;
  std::vector<double> fReals;
  std::size_t fSize = 0;
  bool fIsReal = false;
  bool fUnsigned = false;
  bool fArray = false;
};

} // namespace root::detail
