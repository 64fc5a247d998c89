#pragma once

#include "DAQChannelMap/DAQChannelMap.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace mcdatadaq {

using mask_t = std::uint64_t;
using shift_t = std::uint32_t;
using feb_timestamp = std::uint32_t;
/// (ordering weight, arrival index) pairs.
using number_index_pair_vector_t = std::vector<std::pair<std::uint64_t, std::uint32_t>>;
/// Arrival indices in nanoslice order.
using nanoslice_order_t = std::vector<std::uint32_t>;

/// Packs a digit's diblock, DCM, FEB, time and pixel into one 64-bit weight whose ascending
/// order is the nanoslice order: diblock, then DCM, then FEB, then time, then pixel. A value
/// wider than its field loses its high bits.
class NanoSliceOrder {
public:
  static constexpr mask_t mask_diblock = 0x0FF0000000000000ull;
  static constexpr mask_t mask_dcm = 0x000F000000000000ull;
  static constexpr mask_t mask_feb = 0x0000FF0000000000ull;
  static constexpr mask_t mask_time = 0x000000FFFFFFFF00ull;
  static constexpr mask_t mask_pixel = 0x00000000000000FFull;

  /// The process-wide instance, made (and its shifts printed) on the first call.
  static NanoSliceOrder* getInstance();

  /// The weight of one digit.
  std::uint64_t calculateOrderingWeight(daqchannelmap::diblock_t diblock,
                                        daqchannelmap::dcm_id_t dcm, daqchannelmap::feb_t feb,
                                        daqchannelmap::pixel_t pixel, feb_timestamp time) const;
  /// Index of the lowest set bit of `mask`, 0 for an empty mask.
  shift_t calculateShiftFromMask(mask_t mask) const;
  /// `number` widened, shifted left by `shift` and ANDed with `mask`.
  std::uint64_t getNumberWithShiftsAndMask(std::uint32_t number, shift_t shift, mask_t mask) const;
  /// Writes "shifts " and the five shifts separated by two blanks; returns true.
  bool print() const;
  /// Writes `weight` in hexadecimal followed by "x" and its decoded fields; returns true.
  bool print(std::uint64_t weight) const;

private:
  NanoSliceOrder();

  static std::unique_ptr<NanoSliceOrder> finstanceID;

  shift_t shift_diblock;
  shift_t shift_dcm;
  shift_t shift_feb;
  shift_t shift_time;
  shift_t shift_pixel;
};

} // namespace mcdatadaq
