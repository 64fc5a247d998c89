/*
 * Gives raw access to the start of the event's byte buffer.
 */
#include "RawData/FlatDAQData.h"

namespace rawdata {

void* FlatDAQData::getRawBufferPointer() {
  return fRawBuffer.data();
}

} // namespace rawdata
