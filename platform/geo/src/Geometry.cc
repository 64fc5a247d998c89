/*
 * Builds the detector geometry for the art service, or from a detector id or a ready description,
 * always through GeometryBase. DescriptionFrom reads a DescriptionFile when one is configured,
 * otherwise the standard file of the Detector short name ("fd" when unset), and rethrows
 * std::invalid_argument and std::runtime_error from reading as cet::exception.
 */
#include "Geometry/Geometry.h"

#include "cetlib_except/exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <stdexcept>
#include <string>

namespace geo {
namespace {

/// The description a configuration names: a description file, or a detector by short name.
DetectorDescription DescriptionFrom(fhicl::ParameterSet const& pset) {
  std::string file;
  try {
    // A configured file wins over Detector and is not checked against any detector id.
    if (pset.get_if_present("DescriptionFile", file))
      return DetectorDescription::ReadFile(file);
    std::string const name = pset.get<std::string>("Detector", "fd");
    veskdaq::cnv::DetId const id = DetectorDescription::FromShortName(name);
    DetectorDescription description =
        DetectorDescription::ReadFile(DetectorDescription::FileFor(id));
    // The standard file must describe the very id it was looked up by.
    if (description.detId != id)
      throw cet::exception("Geometry")
          << "description file " << DetectorDescription::FileFor(id) << " describes detector id "
          << description.detId << ", not " << id << "\n";
    return description;
  } catch (std::invalid_argument const& e) {
    throw cet::exception("Geometry") << "services.Geometry: " << e.what() << "\n";
  } catch (std::runtime_error const& e) {
    throw cet::exception("Geometry") << "services.Geometry: " << e.what() << "\n";
  }
}

} // namespace

Geometry::Geometry(fhicl::ParameterSet const& pset, art::ActivityRegistry&)
    : GeometryBase(DescriptionFrom(pset)) {}

Geometry::Geometry(veskdaq::cnv::DetId detId) : GeometryBase(detId) {}

Geometry::Geometry(DetectorDescription const& description) : GeometryBase(description) {}

} // namespace geo
