#pragma once

#include "root/StreamerInfo.h"

#include <string>
#include <vector>

namespace root {

/// The StreamerInfo records this process knows, by class name: ROOT's own classes (TObject,
/// TNamed, TList, THashList, TSeqCollection, TCollection, TObjArray, TString, TAttLine,
/// TAttFill, TAttMarker, TAttAxis, TAxis, TArray, TArrayC/S/I/L/F/D, TH1, TH1C/S/I/F/D, TH2,
/// TH2C/S/I/F/D, TTree, ROOT::TIOFeatures, TBranch, TBranchElement, TBranchObject, TLeaf,
/// TLeafO/B/S/I/L/F/D/C/G/F16/D32, TLeafElement, TLeafObject) exactly as genuine ROOT writes them,
/// and the records registered for user classes.
///
/// Thread-safe. Registering a class that is already known replaces its record (the reflection
/// registry regenerates records when a dictionary is reloaded).
void RegisterStreamerInfo(const StreamerInfo& info);
/// Forgets a registered user class (dictionary unloaded); built-in records cannot be removed.
void UnregisterStreamerInfo(const std::string& className);
/// A copy of the record of `className`; false when unknown.
bool FindStreamerInfo(const std::string& className, StreamerInfo& out);
/// True when `className` has a record.
bool HasStreamerInfo(const std::string& className);
/// The checksum of `className`'s record, or 0 when unknown.
std::uint32_t StreamerInfoChecksum(const std::string& className);

} // namespace root
