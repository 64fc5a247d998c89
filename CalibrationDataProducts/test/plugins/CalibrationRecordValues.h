/*
 * Builds fixed calibration values for event n, each derived from n and, where there is one, the
 * record index k, and pairs each builder with a Difference function that names the first group of
 * members that differs. A test writes what a builder returns, reads it back and passes both copies
 * to the matching Difference function. Each Difference function checks sizes or presence before it
 * reads elements, and it stops at the first mismatch. Histograms are made detached from any ROOT
 * directory and returned as raw pointers, so whoever stores them, such as an AttenHists, holds
 * them from then on.
 */
#pragma once

// The calibration records, summaries and histogram maps the job test writes for event n, and
// how to compare them member by member (an empty result means equal). Every member is away from
// its default; Ptrs and associations link item k of one list with item k of another.

#include "CalibrationDataProducts/AttenHistsMap.h"
#include "CalibrationDataProducts/AttenProfilesMap.h"
#include "CalibrationDataProducts/DCMOffset.h"
#include "CalibrationDataProducts/DCMStat.h"
#include "CalibrationDataProducts/DCMSummary.h"
#include "CalibrationDataProducts/MeanStruct.h"
#include "CalibrationDataProducts/PCHit.h"
#include "CalibrationDataProducts/TCTrack.h"
#include "CalibrationJobValues.h"
#include "TH2F.h"
#include "TVector3.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace calibjob {

/// Number of hits, calibration tracks, DCM statistics and reconstructed tracks per event.
inline constexpr unsigned kRecordCount = 3;

/// Hit k of event n: every member different from the others and from its default.
inline caldp::PCHit Hit(unsigned n, unsigned k) {
  // The casts are done once so that the setters below do signed and floating-point arithmetic on k
  // instead of unsigned arithmetic.
  const int ik = static_cast<int>(k);
  const float fk = static_cast<float>(k);
  caldp::PCHit hit;
  // The plane encodes both n and k as 100 * n + k, so n = 2 and k = 1 give plane 201; this stays
  // unique per event and record only while k is below 100.
  hit.SetPlane(100 * static_cast<int>(n) + ik);
  // Cell, diblock, DCM and APD count down from different bases, so within one hit no two of them
  // are equal, and none of them is zero for k below kRecordCount.
  hit.SetCell(383 - ik);
  hit.SetDiblock(14 - ik);
  hit.SetDCM(12 - ik);
  hit.SetAPD(31 - ik);
  // The pixel is negative, from -7 for k = 0 down to -9 for k = 2.
  hit.SetPixel(-7 - ik);
  // Views alternate: k = 0 and k = 2 get kY, and k = 1 gets kXorY.
  hit.SetView(k % 2 == 0 ? geo::kY : geo::kXorY);
  hit.SetPE(101.5f + fk);
  hit.SetPath(6.25f + fk);
  hit.SetW(-712.125f + fk);
  // The factor k + 1 keeps hit 0 away from zero: k = 0 gives 0.001 and k = 2 gives 0.003.
  hit.SetTrueMeV(1.0e-3f * (fk + 1.0f));
  hit.SetTruePE(99.75f - fk);
  // The time depends only on n, so all hits of one event share it; n = 3 gives 218003.5.
  hit.SetTNS(218000.5f + static_cast<float>(n));
  hit.SetGoodTime(true);
  hit.SetFlightLen(1500.5f - fk);
  hit.SetReadDist(345.0f + fk);
  hit.SetPoissonLambda(0.3f + fk);
  return hit;
}

/// What calibration track k of event n holds: the keys of its X, Y and dropped hits (one each)
/// and its geometry.
struct TrackLayout {
  unsigned xHit;
  unsigned yHit;
  unsigned dropHit;
  TVector3 start;
  TVector3 stop;
  double totalLength;
  double fiberVelocity;
};

inline TrackLayout Layout(unsigned n, unsigned k) {
  const double dk = k;
  // The three hit keys rotate through 0..2, so k = 2 gives x 2, y 0 and drop 1, and each hit takes
  // each role in exactly one of the kRecordCount tracks; the start z and the fiber velocity follow
  // n, while the stop point does not.
  return {k,
          (k + 1) % kRecordCount,
          (k + 2) % kRecordCount,
          TVector3(dk, -1.5, 2.25 + n),
          TVector3(-4.0 - dk, 5.5, 600.1),
          598.3 + dk,
          15.3 + n};
}

/// The DCM statistics record k: k + 1 entries.
inline caldp::DCMStat Stat(unsigned n, unsigned k) {
  caldp::DCMStat stat;
  // The loop runs k + 1 times; for k = 2 it gives dcmNum 21, 22 and 23, with dcmHits rising from
  // 1000 + n.
  for (unsigned i = 0; i <= k; ++i) {
    caldp::DCMTime time;
    time.dcmNum = static_cast<int>(10 * k + i + 1);
    time.dcmHits = static_cast<int>(1000 + n + i);
    time.dcmTime = -12.5f + static_cast<float>(i);
    // The sigma depends on k only, so all entries of one record share it.
    time.sigma = 0.75f + static_cast<float>(k);
    stat.dcmList.push_back(time);
  }
  return stat;
}

/// A summary over start..start+60 with ragged sums.
inline caldp::DCMSummary Summary(unsigned n, unsigned start) {
  // The end time is always start + 60.
  caldp::DCMSummary summary(start, start + 60);
  // The inner vectors have uneven lengths and include empty ones, and the four outer vectors have
  // 3, 2, 3 and 4 entries, so a round trip has to keep every inner length, including zero.
  summary.OffsetCount() = {{1, 2, 3}, {}, {static_cast<int>(n)}};
  summary.OffsetSum() = {{0.5f}, {-1.25f, 2.5f}};
  summary.OffsetSumSquare() = {{}, {3.0f + static_cast<float>(n)}, {0.125f, 7.0f}};
  summary.Use() = {1, 0, -1, static_cast<int>(n)};
  return summary;
}

/// Offset k of event n.
inline caldp::DCMOffset Offset(unsigned n, unsigned k) {
  caldp::DCMOffset offset;
  offset.SetDCM(5 + static_cast<int>(k));
  offset.SetOffset(-3.5f - static_cast<float>(n));
  offset.SetSigma(0.0625f + static_cast<float>(k));
  offset.SetStats(250 + static_cast<int>(k));
  // 4000000000 is larger than the largest signed 32-bit integer, so a round trip through a signed
  // 32-bit field would not give this value back.
  offset.SetStartTime(4000000000u + k);
  offset.SetEndTime(4000000100u + n);
  return offset;
}

/// Mean responses keyed by channel, a negative key among them.
inline std::map<int, caldp::MeanStruct> Means(unsigned n) {
  std::map<int, caldp::MeanStruct> means;
  // The keys include a negative one and zero, and std::map keeps them ordered -3, 0, 17.
  for (int channel : {-3, 0, 17}) {
    // The values are computed in double; for channel -3 and n = 1, the first argument is -0.5, the
    // second -2.99 and the fourth 37.
    means[channel].SetResponse(0.5 * channel + n, 0.01 + channel, 2.0 + n, 40 + channel);
  }
  return means;
}

/// A detached histogram of 3 x 2 bins with a fill of weight w at (x, y) and one in overflow.
inline TH2F* Histogram(const std::string& name, double x, double y, double w) {
  // The x axis has 3 bins of width 1 over 0..3, and the y axis has 2 bins over -1..1; the
  // unique_ptr holds the histogram until release hands it over.
  auto histogram =
      std::make_unique<TH2F>(name.c_str(), (name + " title").c_str(), 3, 0.0, 3.0, 2, -1.0, 1.0);
  // Once detached, ROOT's current directory neither deletes the histogram nor replaces it when
  // another event builds one with the same name.
  histogram->SetDirectory(nullptr);
  // For example, (0.5, -0.5) lands in bin (1, 1) and (2.5, -0.5) in bin (3, 1).
  histogram->Fill(x, y, w);
  // The point (10, 10) lies past the maximum of both axes, so it fills overflow bin (4, 3), and
  // the histogram ends with 2 entries.
  histogram->Fill(10.0, 10.0, 0.5);
  return histogram.release();
}

/// The histograms of channel (plane, cell): four histograms, WPE_corr_z left null.
inline caldp::AttenHists Hists(unsigned n, int plane, int cell) {
  caldp::AttenHists hists;
  // The name prefix is built from the channel, so plane 3 and cell 7 give "h3_7", and each
  // channel's four histograms get distinct names.
  const std::string name = "h" + std::to_string(plane) + "_" + std::to_string(cell);
  // Only the weights of WPE, WPE_corr_xy and WPE_corr_xy_truth depend on n, plane and cell, so a
  // histogram attached to the wrong member or channel shows up as a content difference.
  hists.WPE = Histogram(name + "wpe", 0.5, -0.5, 1.0 + n);
  hists.WPE_corr = Histogram(name + "corr", 1.5, 0.5, 2.0);
  hists.WPE_corr_xy = Histogram(name + "xy", 2.5, -0.5, 3.0 + plane);
  hists.WPE_corr_xy_truth = Histogram(name + "truth", 0.5, 0.5, 4.0 + cell);
  return hists;
}

/// Two channels of histograms.
inline std::map<geo::OfflineChan, caldp::AttenHists> HistsByChannel(unsigned n) {
  std::map<geo::OfflineChan, caldp::AttenHists> map;
  // There are two channels, one of them with cell 0.
  map.emplace(geo::OfflineChan(3, 7), Hists(n, 3, 7));
  map.emplace(geo::OfflineChan(900, 0), Hists(n, 900, 0));
  return map;
}

/// The same as a histogram map.
inline caldp::AttenHistsMap HistsMap(unsigned n) {
  caldp::AttenHistsMap map;
  // The map is filled with the same two channels and contents as HistsByChannel, through the
  // references that GetHists returns.
  map.GetHists(3, 7) = Hists(n, 3, 7);
  map.GetHists(900, 0) = Hists(n, 900, 0);
  return map;
}

/// Two channels of profiles over -200..200.
inline std::map<geo::OfflineChan, caldp::AttenProfiles> ProfilesByChannel(unsigned n) {
  std::map<geo::OfflineChan, caldp::AttenProfiles> map;
  // 65535 is the largest std::uint16_t, so it tests the top of the cell range.
  for (const std::uint16_t cell : {std::uint16_t{2}, std::uint16_t{65535}}) {
    caldp::AttenProfiles profiles(-200, 200);
    profiles.WPE.Fill(-150.0f, 1.5f + static_cast<float>(n));
    // 199 lies just inside the upper edge of the -200..200 range.
    profiles.WPE_corr_z.Fill(199.0f, -2.0f);
    // cell % 100 gives a fill position of 2 for cell 2 and 35 for cell 65535.
    profiles.WPE_corr_xy_truth.Fill(static_cast<float>(cell % 100), 0.25f);
    // Because profiles is an lvalue, emplace copies it into the map.
    map.emplace(geo::OfflineChan(12, cell), profiles);
  }
  return map;
}

inline std::string HitDifference(const caldp::PCHit& a, const caldp::PCHit& b) {
  // Members are compared in groups, and the first group that differs gives the result; floats are
  // compared exactly because they are written and read back, not recomputed.
  if (a.Plane() != b.Plane() || a.Cell() != b.Cell() || a.Diblock() != b.Diblock() ||
      a.DCM() != b.DCM() || a.APD() != b.APD() || a.Pixel() != b.Pixel())
    return "address";
  if (a.View() != b.View())
    return "view";
  if (a.PE() != b.PE() || a.Path() != b.Path() || a.W() != b.W() || a.TrueMeV() != b.TrueMeV() ||
      a.TruePE() != b.TruePE() || a.TNS() != b.TNS())
    return "measurements";
  if (a.GoodTime() != b.GoodTime())
    return "time flag";
  if (a.FlightLen() != b.FlightLen() || a.ReadDist() != b.ReadDist() ||
      a.PoissonLambda() != b.PoissonLambda())
    return "distances";
  return {};
}

inline std::string StatDifference(const caldp::DCMStat& a, const caldp::DCMStat& b) {
  // Comparing sizes first keeps b.dcmList[i] in range in the loop below.
  if (a.dcmList.size() != b.dcmList.size())
    return "entry count";
  for (std::size_t i = 0; i < a.dcmList.size(); ++i) {
    const caldp::DCMTime& x = a.dcmList[i];
    const caldp::DCMTime& y = b.dcmList[i];
    if (x.dcmNum != y.dcmNum || x.dcmHits != y.dcmHits || x.dcmTime != y.dcmTime ||
        x.sigma != y.sigma)
      return "entry " + std::to_string(i);
  }
  return {};
}

inline std::string SummaryDifference(const caldp::DCMSummary& a, const caldp::DCMSummary& b) {
  if (a.StartTime() != b.StartTime() || a.EndTime() != b.EndTime())
    return "times";
  // operator!= on nested vectors compares the outer size, then each inner vector's size and
  // elements, so two empty inner vectors are equal but an empty one and a non-empty one are not.
  if (a.OffsetCount() != b.OffsetCount())
    return "offset counts";
  if (a.OffsetSum() != b.OffsetSum())
    return "offset sums";
  if (a.OffsetSumSquare() != b.OffsetSumSquare())
    return "offset sums of squares";
  if (a.Use() != b.Use())
    return "use flags";
  return {};
}

inline std::string OffsetDifference(const caldp::DCMOffset& a, const caldp::DCMOffset& b) {
  if (a.DCM() != b.DCM() || a.Offset() != b.Offset() || a.Sigma() != b.Sigma() ||
      a.Stats() != b.Stats() || a.StartTime() != b.StartTime() || a.EndTime() != b.EndTime())
    return "members";
  return {};
}

inline std::string MeansDifference(const std::map<int, caldp::MeanStruct>& a,
                                   const std::map<int, caldp::MeanStruct>& b) {
  // Equal sizes plus a successful find for every key of a prove that the two key sets are the
  // same, because map keys are unique.
  if (a.size() != b.size())
    return "channel count";
  for (const auto& [channel, mean] : a) {
    const auto other = b.find(channel);
    if (other == b.end())
      return "channel " + std::to_string(channel);
    if (mean.mean != other->second.mean || mean.meanerr != other->second.meanerr ||
        mean.rms != other->second.rms || mean.nhits != other->second.nhits)
      return "response of channel " + std::to_string(channel);
  }
  return {};
}

/// Both null, or equal names, titles, binning, entries, contents and sums of squared weights.
inline std::string HistogramDifference(const TH2F* a, const TH2F* b) {
  // Exactly one null pointer is a difference.
  if ((a == nullptr) != (b == nullptr))
    return "presence";
  // Both pointers are null at this point, so the histograms count as equal.
  if (a == nullptr)
    return {};
  // Wrapping the name in std::string makes != compare text instead of two const char* pointers.
  if (std::string(a->GetName()) != b->GetName() || std::string(a->GetTitle()) != b->GetTitle())
    return "name or title";
  // Binning is compared through bin counts and axis limits only.
  if (a->GetNbinsX() != b->GetNbinsX() || a->GetNbinsY() != b->GetNbinsY() ||
      a->GetXaxis()->GetXmin() != b->GetXaxis()->GetXmin() ||
      a->GetXaxis()->GetXmax() != b->GetXaxis()->GetXmax() ||
      a->GetYaxis()->GetXmin() != b->GetYaxis()->GetXmin() ||
      a->GetYaxis()->GetXmax() != b->GetYaxis()->GetXmax())
    return "binning";
  if (a->GetEntries() != b->GetEntries())
    return "entries";
  // The range 0..nbins+1 includes the underflow and overflow bins, so the overflow fill made by
  // Histogram is compared as well.
  for (int x = 0; x <= a->GetNbinsX() + 1; ++x) {
    for (int y = 0; y <= a->GetNbinsY() + 1; ++y) {
      if (a->GetBinContent(x, y) != b->GetBinContent(x, y))
        return "content of bin " + std::to_string(x) + "," + std::to_string(y);
    }
  }
  if (a->GetSumw2() != b->GetSumw2())
    return "sums of squared weights";
  return {};
}

inline std::string HistsDifference(const caldp::AttenHists& a, const caldp::AttenHists& b) {
  // Pointers to members let one loop walk all five histograms, including WPE_corr_z, which Hists
  // never sets.
  const std::array<std::pair<const char*, TH2F * caldp::AttenHists::*>, 5> members{{
      {"WPE", &caldp::AttenHists::WPE},
      {"WPE_corr", &caldp::AttenHists::WPE_corr},
      {"WPE_corr_xy", &caldp::AttenHists::WPE_corr_xy},
      {"WPE_corr_z", &caldp::AttenHists::WPE_corr_z},
      {"WPE_corr_xy_truth", &caldp::AttenHists::WPE_corr_xy_truth},
  }};
  for (const auto& [name, member] : members) {
    // The member name is put in front of the inner result, for example "WPE_corr binning".
    if (const std::string what = HistogramDifference(a.*member, b.*member); !what.empty())
      return std::string(name) + " " + what;
  }
  return {};
}

inline std::string
HistsByChannelDifference(const std::map<geo::OfflineChan, caldp::AttenHists>& a,
                         const std::map<geo::OfflineChan, caldp::AttenHists>& b) {
  if (a.size() != b.size())
    return "channel count";
  for (const auto& [chan, hists] : a) {
    const auto other = b.find(chan);
    if (other == b.end())
      return "channel missing";
    // The result is the inner text as it is, without the channel.
    if (const std::string what = HistsDifference(hists, other->second); !what.empty())
      return what;
  }
  return {};
}

inline std::string
ProfilesByChannelDifference(const std::map<geo::OfflineChan, caldp::AttenProfiles>& a,
                            const std::map<geo::OfflineChan, caldp::AttenProfiles>& b) {
  if (a.size() != b.size())
    return "channel count";
  for (const auto& [chan, profiles] : a) {
    const auto other = b.find(chan);
    if (other == b.end())
      return "channel missing";
    // Each entry of the list pairs a name with a pointer to a profile member, and that pointer is
    // applied to both sides.
    for (const auto& named : caldp::AttenProfiles::Profiles()) {
      const std::string what =
          ProfileDifference(profiles.*named.profile, other->second.*named.profile);
      if (!what.empty())
        return std::string(named.name) + " " + what;
    }
  }
  return {};
}

} // namespace calibjob
