/*
 * Stores a run's per-channel mean responses in a map. Accessors throw for a missing channel, while
 * CheckForChannel and GetChannelResponse report absence without throwing.
 */
#include "CalibrationDataProducts/DriftResponse.h"
#include "cetlib_except/exception.h"

namespace caldp {

DriftResponse::DriftResponse(int runNumber, uint32_t start, uint32_t end)
    : run(runNumber), startTime(start), endTime(end) {}

void DriftResponse::AddChannelResponse(int channel, double mean, double meanerr, double rms,
                                       int nhits) {
  // operator[] inserts a zeroed entry if needed and then overwrites it, so calling again replaces
  // the response.
  meanMap[channel].SetResponse(mean, meanerr, rms, nhits);
}

// Shared lookup for the four throwing accessors; the message names the channel and run.
const MeanStruct& DriftResponse::Response(int channel) const {
  const auto found = meanMap.find(channel);
  if (found == meanMap.end()) {
    throw cet::exception("DriftResponse")
        << "no drift response for channel " << channel << " in run " << run << "\n";
  }
  return found->second;
}

double DriftResponse::Mean(int channel) const {
  return Response(channel).Mean();
}
double DriftResponse::MeanErr(int channel) const {
  return Response(channel).MeanErr();
}
double DriftResponse::RMS(int channel) const {
  return Response(channel).RMS();
}
double DriftResponse::NHits(int channel) const {
  // The int hit count is returned widened to double.
  return Response(channel).NHits();
}

bool DriftResponse::CheckForChannel(int channel) const {
  return meanMap.count(channel) != 0;
}

bool DriftResponse::GetChannelResponse(int channel, double& mean, double& meanerr, double& rms,
                                       int& nhits) const {
  const auto found = meanMap.find(channel);
  if (found == meanMap.end()) {
    return false;
  }
  mean = found->second.Mean();
  meanerr = found->second.MeanErr();
  rms = found->second.RMS();
  nhits = found->second.NHits();
  return true;
}

} // namespace caldp
