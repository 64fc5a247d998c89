#pragma once

namespace om {

/// The summary record of one pixel: its DAQ address, display and detector position, and the
/// rates and minimum ADC read from the monitoring histograms. Stored split, one sub-branch per
/// member (class "om::RateSummaryNt", registered by the kelvane library).
class RateSummaryNt {
public:
  int run;
  int subrun;
  int db;
  int dcm;
  int feb;
  int pix;
  int hwx;
  int hwy;
  int blk;
  int pinb;
  int view;
  int mod;
  int cell;
  double minADC;
  double rate;
  double rateHigh;
  double rateLow;
  double rateMip;
};

} // namespace om
