/*
 * Packs a nanoslice's diblock, DCM, FEB, time and pixel into one 64-bit weight whose integer order
 * is the sort order wanted. Each field is shifted up to the lowest set bit of its mask and cut to
 * that mask, so the field in the highest bits decides first. The shifts are computed once, when
 * the single instance is made. print(weight) undoes the packing field by field.
 */
#include "DuraDazoVID/NanoSliceOrder.h"

#include <iostream>

namespace mcdatadaq {

std::unique_ptr<NanoSliceOrder> NanoSliceOrder::finstanceID;

NanoSliceOrder* NanoSliceOrder::getInstance() {
  if (!finstanceID)
    finstanceID.reset(new NanoSliceOrder()); // the constructor is private
  return finstanceID.get();
}

NanoSliceOrder::NanoSliceOrder()
    : shift_diblock(calculateShiftFromMask(mask_diblock)),
      shift_dcm(calculateShiftFromMask(mask_dcm)), shift_feb(calculateShiftFromMask(mask_feb)),
      shift_time(calculateShiftFromMask(mask_time)),
      shift_pixel(calculateShiftFromMask(mask_pixel)) {
  print();
}

std::uint64_t NanoSliceOrder::calculateOrderingWeight(daqchannelmap::diblock_t diblock,
                                                      daqchannelmap::dcm_id_t dcm,
                                                      daqchannelmap::feb_t feb,
                                                      daqchannelmap::pixel_t pixel,
                                                      feb_timestamp time) const {
  // The fields are joined by OR, which relies on the masks not overlapping; otherwise one field's
  // bits would change another's.
  return getNumberWithShiftsAndMask(diblock, shift_diblock, mask_diblock) |
         getNumberWithShiftsAndMask(dcm, shift_dcm, mask_dcm) |
         getNumberWithShiftsAndMask(feb, shift_feb, mask_feb) |
         getNumberWithShiftsAndMask(time, shift_time, mask_time) |
         getNumberWithShiftsAndMask(pixel, shift_pixel, mask_pixel);
}

// Returns the position of the lowest set bit, so a mask of 0xF00 gives 8. A mask of zero also
// gives 0, the same as a mask with bit 0 set.
shift_t NanoSliceOrder::calculateShiftFromMask(mask_t mask) const {
  mask_t bit = 1;
  for (shift_t shift = 0; shift < 64; ++shift, bit <<= 1)
    if ((mask & bit) != 0)
      return shift;
  return 0;
}

std::uint64_t NanoSliceOrder::getNumberWithShiftsAndMask(std::uint32_t number, shift_t shift,
                                                         mask_t mask) const {
  // The value is widened before the shift so bits above 32 survive, and whatever lies outside the
  // mask is dropped. With shift 8 and mask 0xF00, 0x13 becomes 0x300.
  return (static_cast<std::uint64_t>(number) << shift) & mask;
}

bool NanoSliceOrder::print() const {
  std::cout << "shifts " << shift_diblock << "  " << shift_dcm << "  " << shift_feb << "  "
            << shift_time << "  " << shift_pixel << "\n";
  return true;
}

bool NanoSliceOrder::print(std::uint64_t weight) const {
  // Each field is masked and shifted back down; this recovers the value for any value that fitted
  // its mask.
  std::cout << std::hex << weight << "x" << std::dec
            << " diblock=" << ((weight & mask_diblock) >> shift_diblock)
            << " dcm=" << ((weight & mask_dcm) >> shift_dcm)
            << " feb=" << ((weight & mask_feb) >> shift_feb)
            << " pixel=" << ((weight & mask_pixel) >> shift_pixel)
            << " time=" << ((weight & mask_time) >> shift_time) << std::endl;
  return true;
}

} // namespace mcdatadaq
