#include "OnlineMonitoring/ana/RateSummaryNt.h"

#include "TClassBuilder.h"
#include "TClassRegistrar.h"

namespace {

// The class description ROOT needs to store om::RateSummaryNt split, one sub-branch per member.
const TClassRegistrar rateSummaryNtClass(TClassBuilder<om::RateSummaryNt>("om::RateSummaryNt", 1)
                                             .Member("run", &om::RateSummaryNt::run)
                                             .Member("subrun", &om::RateSummaryNt::subrun)
                                             .Member("db", &om::RateSummaryNt::db)
                                             .Member("dcm", &om::RateSummaryNt::dcm)
                                             .Member("feb", &om::RateSummaryNt::feb)
                                             .Member("pix", &om::RateSummaryNt::pix)
                                             .Member("hwx", &om::RateSummaryNt::hwx)
                                             .Member("hwy", &om::RateSummaryNt::hwy)
                                             .Member("blk", &om::RateSummaryNt::blk)
                                             .Member("pinb", &om::RateSummaryNt::pinb)
                                             .Member("view", &om::RateSummaryNt::view)
                                             .Member("mod", &om::RateSummaryNt::mod)
                                             .Member("cell", &om::RateSummaryNt::cell)
                                             .Member("minADC", &om::RateSummaryNt::minADC)
                                             .Member("rate", &om::RateSummaryNt::rate)
                                             .Member("rateHigh", &om::RateSummaryNt::rateHigh)
                                             .Member("rateLow", &om::RateSummaryNt::rateLow)
                                             .Member("rateMip", &om::RateSummaryNt::rateMip)
                                             .Build());

} // namespace
