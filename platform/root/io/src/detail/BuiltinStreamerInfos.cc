/*
 * Supplies a fixed text table of class layouts, each a header line followed by one line per base
 * class or member, for use as built-in layout records.
 */
#include "root/detail/BuiltinStreamerInfos.h"

namespace root::detail {

// ROOT's own class layouts as genuine ROOT 6 files carry them. One record per "@class version
// checksum" line, then one element per line: kind|name|type|size|type name|extras|comment.
// A checksum of 0 is computed from the record (classes no stored file showed).
const char* BuiltinStreamerInfoTable() {
  // The raw string is returned as written, leading newline included. Entries follow no dependency
  // order: TCollection names TObject as a base before TObject's own entry. A record may have no
  // element lines, as TString shows, and the comment column may be empty. The extras column holds
  // baseversion= for bases and count=member(Class) naming the member that sizes a pointer array,
  // as in count=fN(TArray).
  return R"TABLE(
@TCollection 3 0x57e3cb9c
Base|TObject|66|0|BASE|baseversion=1|Basic ROOT object
String|fName|65|24|TString||name of the collection
BasicType|fSize|3|4|int||number of elements in collection
@TSeqCollection 0 0xfc6c3bc6
Base|TCollection|0|0|BASE|baseversion=3|Collection abstract base class
@TList 5 0x69c5c3bb
Base|TSeqCollection|0|0|BASE|baseversion=0|Sequenceable collection ABC
@THashList 0 0xcc7e49c1
Base|TList|0|0|BASE|baseversion=5|Doubly linked list
@TAttAxis 4 0x5c6fff3e
BasicType|fNdivisions|3|4|int||Number of divisions(10000*n3 + 100*n2 + n1)
BasicType|fAxisColor|2|2|short||Color of the line axis
BasicType|fLabelColor|2|2|short||Color of labels
BasicType|fLabelFont|2|2|short||Font for labels
BasicType|fLabelOffset|5|4|float||Offset of labels
BasicType|fLabelSize|5|4|float||Size of labels
BasicType|fTickLength|5|4|float||Length of tick marks
BasicType|fTitleOffset|5|4|float||Offset of axis title
BasicType|fTitleSize|5|4|float||Size of axis title
BasicType|fTitleColor|2|2|short||Color of axis title
BasicType|fTitleFont|2|2|short||Font for axis title
@TAxis 10 0x5a496e70
Base|TNamed|67|0|BASE|baseversion=1|The basis for a named object (name, title)
Base|TAttAxis|0|0|BASE|baseversion=4|Axis attributes
BasicType|fNbins|3|4|int||Number of bins
BasicType|fXmin|8|8|double||low edge of first bin
BasicType|fXmax|8|8|double||upper edge of last bin
ObjectAny|fXbins|62|24|TArrayD||Bin edges array in X
BasicType|fFirst|3|4|int||first bin to display
BasicType|fLast|3|4|int||last bin to display
BasicType|fBits2|12|2|unsigned short||second bit status word
BasicType|fTimeDisplay|18|1|bool||on/off displaying time values instead of numerics
String|fTimeFormat|65|24|TString||Date&time format, ex: 09/12/99 12:34:00
ObjectPointer|fLabels|64|8|THashList*||List of labels
ObjectPointer|fModLabs|64|8|TList*||List of modified labels
@TAttMarker 2 0x291d8bec
BasicType|fMarkerColor|2|2|short||Marker color
BasicType|fMarkerStyle|2|2|short||Marker style
BasicType|fMarkerSize|5|4|float||Marker size
@TAttFill 2 0xffd92a92
BasicType|fFillColor|2|2|short||Fill area color
BasicType|fFillStyle|2|2|short||Fill area style
@TAttLine 2 0x94074549
BasicType|fLineColor|2|2|short||Line color
BasicType|fLineStyle|2|2|short||Line style
BasicType|fLineWidth|2|2|short||Line width
@TString 2 0x17419
@TObject 1 0x901bc02d
BasicType|fUniqueID|13|4|unsigned int||object unique identifier
BasicType|fBits|15|4|unsigned int||bit field status word
@TNamed 1 0xdfb74a3c
Base|TObject|66|0|BASE|baseversion=1|Basic ROOT object
String|fName|65|24|TString||object identifier
String|fTitle|65|24|TString||object title
@TH1 8 0x1c3740c4
Base|TNamed|67|0|BASE|baseversion=1|The basis for a named object (name, title)
Base|TAttLine|0|0|BASE|baseversion=2|Line attributes
Base|TAttFill|0|0|BASE|baseversion=2|Fill area attributes
Base|TAttMarker|0|0|BASE|baseversion=2|Marker attributes
BasicType|fNcells|3|4|int||number of bins(1D), cells (2D) +U/Overflows
Object|fXaxis|61|216|TAxis||X axis descriptor
Object|fYaxis|61|216|TAxis||Y axis descriptor
Object|fZaxis|61|216|TAxis||Z axis descriptor
BasicType|fBarOffset|2|2|short||(1000*offset) for bar charts or legos
BasicType|fBarWidth|2|2|short||(1000*width) for bar charts or legos
BasicType|fEntries|8|8|double||Number of entries
BasicType|fTsumw|8|8|double||Total Sum of weights
BasicType|fTsumw2|8|8|double||Total Sum of squares of weights
BasicType|fTsumwx|8|8|double||Total Sum of weight*X
BasicType|fTsumwx2|8|8|double||Total Sum of weight*X*X
BasicType|fMaximum|8|8|double||Maximum value for plotting
BasicType|fMinimum|8|8|double||Minimum value for plotting
BasicType|fNormFactor|8|8|double||Normalization factor
ObjectAny|fContour|62|24|TArrayD||Array to display contour levels
ObjectAny|fSumw2|62|24|TArrayD||Array of sum of squares of weights
String|fOption|65|24|TString||histogram options
ObjectPointer|fFunctions|63|8|TList*||->Pointer to list of functions (fits and user)
BasicType|fBufferSize|6|4|int||fBuffer size
BasicPointer|fBuffer|48|8|double*|count=fBufferSize(TH1)|[fBufferSize] entry buffer
BasicType|fBinStatErrOpt|3|4|TH1::EBinErrorOpt||option for bin statistical errors
BasicType|fStatOverflows|3|4|TH1::EStatOverflows||per object flag to use under/overflows in statistics
@TH2 5 0x182347f
Base|TH1|0|0|BASE|baseversion=8|1-Dim histogram base class
BasicType|fScalefactor|8|8|double||Scale factor
BasicType|fTsumwy|8|8|double||Total Sum of weight*Y
BasicType|fTsumwy2|8|8|double||Total Sum of weight*Y*Y
BasicType|fTsumwxy|8|8|double||Total Sum of weight*X*Y
@TH2D 4 0x7fba82f0
Base|TH2|0|0|BASE|baseversion=5|2-Dim histogram base class
Base|TArrayD|0|0|BASE|baseversion=1|Array of doubles
@TH1F 3 0xe2939644
Base|TH1|0|0|BASE|baseversion=8|1-Dim histogram base class
Base|TArrayF|0|0|BASE|baseversion=1|Array of floats
@TH1D 3 0xf9b1569f
Base|TH1|0|0|BASE|baseversion=8|1-Dim histogram base class
Base|TArrayD|0|0|BASE|baseversion=1|Array of doubles
@TH2F 4 0x689cc295
Base|TH2|0|0|BASE|baseversion=5|2-Dim histogram base class
Base|TArrayF|0|0|BASE|baseversion=1|Array of floats
@TArrayF 1 0x5a0bf6f1
Base|TArray|0|0|BASE|baseversion=1|Abstract array base class
BasicPointer|fArray|45|4|float*|count=fN(TArray)|[fN] Array of fN floats
@TArray 1 0x7021b2
BasicType|fN|6|4|int||Number of array elements
@TArrayD 1 0x7139ef34
Base|TArray|0|0|BASE|baseversion=1|Abstract array base class
BasicPointer|fArray|48|8|double*|count=fN(TArray)|[fN] Array of fN doubles
@TTree 20 0x7264e07f
Base|TNamed|67|0|BASE|baseversion=1|The basis for a named object (name, title)
Base|TAttLine|0|0|BASE|baseversion=2|Line attributes
Base|TAttFill|0|0|BASE|baseversion=2|Fill area attributes
Base|TAttMarker|0|0|BASE|baseversion=2|Marker attributes
BasicType|fEntries|16|8|Long64_t||Number of entries
BasicType|fTotBytes|16|8|Long64_t||Total number of bytes in all branches before compression
BasicType|fZipBytes|16|8|Long64_t||Total number of bytes in all branches after compression
BasicType|fSavedBytes|16|8|Long64_t||Number of autosaved bytes
BasicType|fFlushedBytes|16|8|Long64_t||Number of auto-flushed bytes
BasicType|fWeight|8|8|double||Tree weight (see TTree::SetWeight)
BasicType|fTimerInterval|3|4|int||Timer interval in milliseconds
BasicType|fScanField|3|4|int||Number of runs before prompting in Scan
BasicType|fUpdate|3|4|int||Update frequency for EntryLoop
BasicType|fDefaultEntryOffsetLen|3|4|int||Initial Length of fEntryOffset table in the basket buffers
BasicType|fNClusterRange|6|4|int||Number of Cluster range in addition to the one defined by 'AutoFlush'
BasicType|fMaxEntries|16|8|Long64_t||Maximum number of entries in case of circular buffers
BasicType|fMaxEntryLoop|16|8|Long64_t||Maximum number of entries to process
BasicType|fMaxVirtualSize|16|8|Long64_t||Maximum total size of buffers kept in memory
BasicType|fAutoSave|16|8|Long64_t||Autosave tree when fAutoSave entries written or -fAutoSave (compressed) bytes produced
BasicType|fAutoFlush|16|8|Long64_t||Auto-flush tree when fAutoFlush entries written or -fAutoFlush (compressed) bytes produced
BasicType|fEstimate|16|8|Long64_t||Number of entries to estimate histogram limits
BasicPointer|fClusterRangeEnd|56|8|Long64_t*|count=fNClusterRange(TTree)|[fNClusterRange] Last entry of a cluster range.
BasicPointer|fClusterSize|56|8|Long64_t*|count=fNClusterRange(TTree)|[fNClusterRange] Number of entries in each cluster for a given range.
ObjectAny|fIOFeatures|62|1|ROOT::TIOFeatures||IO features to define for newly-written baskets and branches.
Object|fBranches|61|64|TObjArray||List of Branches
Object|fLeaves|61|64|TObjArray||Direct pointers to individual branch leaves
ObjectPointer|fAliases|64|8|TList*||List of aliases for expressions based on the tree branches.
ObjectAny|fIndexValues|62|24|TArrayD||Sorted index values
ObjectAny|fIndex|62|24|TArrayI||Index of sorted values
ObjectPointer|fTreeIndex|64|8|TVirtualIndex*||Pointer to the tree Index (if any)
ObjectPointer|fFriends|64|8|TList*||pointer to list of friend elements
ObjectPointer|fUserInfo|64|8|TList*||pointer to a list of user objects associated to this Tree
ObjectPointer|fBranchRef|64|8|TBranchRef*||Branch supporting the TRefTable (if any)
@ROOT::TIOFeatures 1 0x1aa12f10
BasicType|fIOBits|11|1|unsigned char||
@TBranch 13 0x10978aac
Base|TNamed|67|0|BASE|baseversion=1|The basis for a named object (name, title)
Base|TAttFill|0|0|BASE|baseversion=2|Fill area attributes
BasicType|fCompress|3|4|int||Compression level and algorithm
BasicType|fBasketSize|3|4|int||Initial Size of  Basket Buffer
BasicType|fEntryOffsetLen|3|4|int||Initial Length of fEntryOffset table in the basket buffers
BasicType|fWriteBasket|3|4|int||Last basket number written
BasicType|fEntryNumber|16|8|Long64_t||Current entry number (last one filled in this branch)
ObjectAny|fIOFeatures|62|1|ROOT::TIOFeatures||IO features for newly-created baskets.
BasicType|fOffset|3|4|int||Offset of this branch
BasicType|fMaxBaskets|6|4|int||Maximum number of Baskets so far
BasicType|fSplitLevel|3|4|int||Branch split level
BasicType|fEntries|16|8|Long64_t||Number of entries
BasicType|fFirstEntry|16|8|Long64_t||Number of the first entry in this branch
BasicType|fTotBytes|16|8|Long64_t||Total number of bytes in all leaves before compression
BasicType|fZipBytes|16|8|Long64_t||Total number of bytes in all leaves after compression
Object|fBranches|61|64|TObjArray||-> List of Branches of this branch
Object|fLeaves|61|64|TObjArray||-> List of leaves of this branch
Object|fBaskets|61|64|TObjArray||-> List of baskets of this branch
BasicPointer|fBasketBytes|43|4|int*|count=fMaxBaskets(TBranch)|[fMaxBaskets] Length of baskets on file
BasicPointer|fBasketEntry|56|8|Long64_t*|count=fMaxBaskets(TBranch)|[fMaxBaskets] Table of first entry in each basket
BasicPointer|fBasketSeek|56|8|Long64_t*|count=fMaxBaskets(TBranch)|[fMaxBaskets] Addresses of baskets on file
String|fFileName|65|24|TString||Name of file where buffers are stored ("" if in same file as Tree header)
@TLeafO 1 0x2ae48d3
Base|TLeaf|0|0|BASE|baseversion=2|Leaf: description of a Branch data type
BasicType|fMinimum|18|1|bool||Minimum value if leaf range is specified
BasicType|fMaximum|18|1|bool||Maximum value if leaf range is specified
@TLeaf 2 0x6d1e8152
Base|TNamed|67|0|BASE|baseversion=1|The basis for a named object (name, title)
BasicType|fLen|3|4|int||Number of fixed length elements in the leaf's data.
BasicType|fLenType|3|4|int||Number of bytes for this data type
BasicType|fOffset|3|4|int||Offset in ClonesArray object (if one)
BasicType|fIsRange|18|1|bool||(=kTRUE if leaf has a range, kFALSE otherwise).  This is equivalent to being a 'leafcount'.  For a TLeafElement the range information is actually store in the TBranchElement.
BasicType|fIsUnsigned|18|1|bool||(=kTRUE if unsigned, kFALSE otherwise)
ObjectPointer|fLeafCount|64|8|TLeaf*||Pointer to Leaf count if variable length (we do not own the counter)
@TLeafC 1 0xfbe3b2f3
Base|TLeaf|0|0|BASE|baseversion=2|Leaf: description of a Branch data type
BasicType|fMinimum|3|4|int||Minimum value if leaf range is specified
BasicType|fMaximum|3|4|int||Maximum value if leaf range is specified
@TLeafB 1 0xf1e4b5e
Base|TLeaf|0|0|BASE|baseversion=2|Leaf: description of a Branch data type
BasicType|fMinimum|1|1|char||Minimum value if leaf range is specified
BasicType|fMaximum|1|1|char||Maximum value if leaf range is specified
@TLeafS 1 0x150ceecf
Base|TLeaf|0|0|BASE|baseversion=2|Leaf: description of a Branch data type
BasicType|fMinimum|2|2|short||Minimum value if leaf range is specified
BasicType|fMaximum|2|2|short||Maximum value if leaf range is specified
@TLeafI 1 0x7e6aae19
Base|TLeaf|0|0|BASE|baseversion=2|Leaf: description of a Branch data type
BasicType|fMinimum|3|4|int||Minimum value if leaf range is specified
BasicType|fMaximum|3|4|int||Maximum value if leaf range is specified
@TLeafL 1 0xde320862
Base|TLeaf|0|0|BASE|baseversion=2|Leaf: description of a Branch data type
BasicType|fMinimum|16|8|Long64_t||Minimum value if leaf range is specified
BasicType|fMaximum|16|8|Long64_t||Maximum value if leaf range is specified
@TLeafG 1 0xeca71cb7
Base|TLeaf|0|0|BASE|baseversion=2|Leaf: description of a Branch data type
BasicType|fMinimum|4|8|long||Minimum value if leaf range is specified
BasicType|fMaximum|4|8|long||Maximum value if leaf range is specified
@TLeafF 1 0x3add9d72
Base|TLeaf|0|0|BASE|baseversion=2|Leaf: description of a Branch data type
BasicType|fMinimum|5|4|float||Minimum value if leaf range is specified
BasicType|fMaximum|5|4|float||Maximum value if leaf range is specified
@TLeafD 1 0x118e8776
Base|TLeaf|0|0|BASE|baseversion=2|Leaf: description of a Branch data type
BasicType|fMinimum|8|8|double||Minimum value if leaf range is specified
BasicType|fMaximum|8|8|double||Maximum value if leaf range is specified
@TLeafF16 1 0xeb35f883
Base|TLeaf|0|0|BASE|baseversion=2|Leaf: description of a Branch data type
BasicType|fMinimum|19|4|Float16_t||Minimum value if leaf range is specified
BasicType|fMaximum|19|4|Float16_t||Maximum value if leaf range is specified
@TLeafD32 1 0xe1dc6401
Base|TLeaf|0|0|BASE|baseversion=2|Leaf: description of a Branch data type
BasicType|fMinimum|9|8|Double32_t||Minimum value if leaf range is specified
BasicType|fMaximum|9|8|Double32_t||Maximum value if leaf range is specified
@TObjArray 3 0xa99e6552
Base|TSeqCollection|0|0|BASE|baseversion=0|Sequenceable collection ABC
BasicType|fLowerBound|3|4|int||Lower bound of the array
BasicType|fLast|3|4|int||Last element in array containing an object
@TBranchElement 10 0xe74f5e63
Base|TBranch|0|0|BASE|baseversion=13|Branch descriptor
String|fClassName|65|24|TString||Class name of referenced object
String|fParentName|65|24|TString||Name of parent class
String|fClonesName|65|24|TString||Name of class in TClonesArray (if any)
BasicType|fCheckSum|13|4|unsigned int||CheckSum of class
BasicType|fClassVersion|2|2|short||Version number of class
BasicType|fID|3|4|int||element serial number in fInfo
BasicType|fType|3|4|int||branch type
BasicType|fStreamerType|3|4|int||branch streamer type
BasicType|fMaximum|3|4|int||Maximum entries for a TClonesArray or variable array
ObjectPointer|fBranchCount|64|8|TBranchElement*||pointer to primary branchcount branch
ObjectPointer|fBranchCount2|64|8|TBranchElement*||pointer to secondary branchcount branch
@TLeafElement 1 0xa04f8893
Base|TLeaf|0|0|BASE|baseversion=2|Leaf: description of a Branch data type
BasicType|fID|3|4|int||element serial number in fInfo
BasicType|fType|3|4|int||leaf type
@TArrayI 1 0
Base|TArray|0|0|BASE|baseversion=1|Abstract array base class
BasicPointer|fArray|43|4|int*|count=fN(TArray)|[fN] Array of fN 32 bit integers
@TH1I 3 0
Base|TH1|0|0|BASE|baseversion=8|1-Dim histogram base class
Base|TArrayI|0|0|BASE|baseversion=1|Array of ints
)TABLE";
}

} // namespace root::detail
