/*
 * Defines the two-argument constructor, which copies both values unchanged.
 */
#include "RawData/DAQHeader.h"

namespace rawdata {

DAQHeader::DAQHeader(int detId, unsigned int status) : fStatus(status), fDetId(detId) {}

} // namespace rawdata
