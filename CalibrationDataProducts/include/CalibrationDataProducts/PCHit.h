#pragma once

#include "Geometry/View.h"
#include "canvas/Utilities/TypeName.h"

/// Access point for persistence dictionaries: a dictionary specialises this template for a class
/// it registers and so may take the offsets of the class's non-public members.
template <class T> struct DictionaryAccess;

namespace caldp {

/// One calibration hit on a track: channel, light, path and position along the cell, truth
/// and timing. Every member is 0 (view X, time not good) until set.
class PCHit {
public:
  PCHit() = default;

  int Plane() const { return plane; }
  int Cell() const { return cell; }
  int Diblock() const { return diblock; }
  int DCM() const { return dcm; }
  int APD() const { return apd; }
  int Pixel() const { return pixel; }
  geo::View_t View() const { return view; }
  float PE() const { return pe; }
  float Path() const { return path; }
  float W() const { return w; }
  float TrueMeV() const { return trueMeV; }
  float TruePE() const { return truePE; }
  float TNS() const { return tns; }
  bool GoodTime() const { return goodTime; }
  float FlightLen() const { return flightLen; }
  float ReadDist() const { return readDist; }
  float PoissonLambda() const { return poissonLambda; }

  void SetPlane(int value) { plane = value; }
  void SetCell(int value) { cell = value; }
  void SetDiblock(int value) { diblock = value; }
  void SetDCM(int value) { dcm = value; }
  void SetAPD(int value) { apd = value; }
  void SetPixel(int value) { pixel = value; }
  void SetView(geo::View_t value) { view = value; }
  void SetPE(float value) { pe = value; }
  void SetPath(float value) { path = value; }
  void SetW(float value) { w = value; }
  void SetTrueMeV(float value) { trueMeV = value; }
  void SetTruePE(float value) { truePE = value; }
  void SetTNS(float value) { tns = value; }
  void SetGoodTime(bool value) { goodTime = value; }
  void SetFlightLen(float value) { flightLen = value; }
  void SetReadDist(float value) { readDist = value; }
  void SetPoissonLambda(float value) { poissonLambda = value; }

protected:
  friend struct ::DictionaryAccess<PCHit>;

  int plane = 0;
  int cell = 0;
  int diblock = 0;
  int dcm = 0;
  int apd = 0;
  int pixel = 0;
  geo::View_t view = geo::kX;
  float pe = 0;
  float path = 0;
  float w = 0;
  float trueMeV = 0;
  float truePE = 0;
  float tns = 0;
  bool goodTime = false;
  float flightLen = 0;
  float readDist = 0;
  float poissonLambda = 0;
};

} // namespace caldp

ART_DECLARE_TYPE_NAME(caldp::PCHit);
