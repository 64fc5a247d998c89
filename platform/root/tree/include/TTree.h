#pragma once

#include "TBranch.h"
#include "TNamed.h"
#include "TObjArray.h"
#include "root/tree/ObjectCodec.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

class TDirectory;
class TFile;
class TLeaf;

/// A tree: a table of entries whose columns are branches. Created in the current directory
/// (gDirectory), which then owns it and writes it with its other objects (TFile::Write);
/// baskets go to the directory's file as they fill. Read back with TDirectory::Get, then
/// SetBranchAddress + GetEntry, or TLeaf::GetAllValues. On file: ROOT's TTree, class version
/// 20 (other versions are read through the file's StreamerInfo).
class TTree : public TNamed {
public:
  /// A tree `name` attached to the current directory (none when no file is open).
  TTree(const char* name, const char* title, int splitlevel = 99);
  ~TTree() override;

  const char* ClassName() const override { return "TTree"; }

  /// A leaf-list branch: values at `address` laid out as `leaflist` ("x/D", "x/D:y/I",
  /// "a[3]/F", "n/I:v[n]/F", "s/C").
  TBranch* Branch(const char* name, void* address, const char* leaflist, int bufsize = 32000);

  /// A branch of one fundamental value (or fixed array) of type T at `address`. A name with a
  /// bracketed length ("p4[4]") declares an array of that length; the branch keeps the name as
  /// given, its leaf is named without the brackets, as ROOT does.
  template <class T>
  TBranch* Branch(const char* name, T* address, int bufsize = 32000, int splitlevel = 99);

  /// An object branch for class `classname` of the class registry, reading the object through
  /// `addobj`, the address of a pointer to it. With splitlevel > 0 every data member gets its
  /// own sub-branch (TBranchElement); classes must have fundamental-type, fixed-array or
  /// registered-class members to be split.
  TBranch* Branch(const char* name, const char* classname, void* addobj, int bufsize = 32000,
                  int splitlevel = 99);

  /// An unsplit object branch of class `classname`: each entry holds the object at *addobj as
  /// `codec` writes it (see root::tree::ObjectCodec), with the StreamerInfo the codec names.
  TBranch* Branch(const char* name, const char* classname, void* addobj,
                  root::tree::ObjectCodec codec, int bufsize = 32000);

  /// Adds an entry with the current values of every branch; returns the bytes added.
  int Fill();
  /// Number of entries.
  long long GetEntries() const { return fEntries; }
  /// Binds branch `name` (at any depth) to `address`: 0 on success, -5 (and an error line)
  /// when there is no such branch or it is one this reader left out (a warning named it when
  /// the tree was read). For an object branch, `address` is the address of a
  /// pointer to the object; a null pointer gets a new object (owned by the caller).
  int SetBranchAddress(const char* name, void* address);
  /// Reads entry `entry` of every branch into the leaves and the addresses set; returns the
  /// bytes read, 0 when the entry does not exist. Throws root::IOError on bad data.
  int GetEntry(long long entry, int getall = 0);

  /// The branch `name` at any depth, or null.
  TBranch* GetBranch(const char* name) const;
  /// The top-level branches (TBranch elements owned by the tree).
  TObjArray* GetListOfBranches() { return &fBranchList; }
  /// Every leaf of every branch (owned by their branches).
  TObjArray* GetListOfLeaves() { return &fLeafList; }
  /// The leaf `name` (or "branch/leaf"), or null.
  TLeaf* GetLeaf(const char* name) const;
  /// Same as GetLeaf.
  TLeaf* FindLeaf(const char* name) const { return GetLeaf(name); }

  /// Prints the branches with their sizes.
  void Print(const char* option = "") const;
  /// Prints the first values of the scalar leaves of the first `nentries` entries.
  long long Scan(long long nentries = 10) const;

  /// The directory the tree belongs to, or null.
  TDirectory* GetDirectory() const { return fDirectory; }
  /// Moves the tree to `directory` (null: the caller owns the tree).
  void SetDirectory(TDirectory* directory);
  /// The file of the tree's directory, or null.
  TFile* GetCurrentFile() const;
  /// The directory the baskets are read from: the tree's own, or the one it was read from.
  TDirectory* GetBasketDirectory() const {
    return fDirectory != nullptr ? fDirectory : fSourceDirectory;
  }
  /// That file when it can be written, else null.
  TFile* GetWritableFile() const;

  /// Writes the baskets still in memory, then the tree record as a key of its directory.
  int Write(const char* name = nullptr, int option = 0, int bufsize = 0) const override;
  /// Writes the baskets still in memory.
  void FlushBaskets();

  long long GetTotBytes() const;
  long long GetZipBytes() const;

  void Streamer(root::WriteBuffer& buffer) const override;
  void CollectStreamerInfos(root::StreamerInfoSet& infos) const override;
  void DirectoryAutoAdd(TDirectory* directory) override;

  // The tree layer's internal interface.

  /// A tree being read from a file.
  TTree();
  /// Reads the members after a TTree record header of class version `version`.
  void ReadMembers(root::ReadBuffer& buffer, int version);
  /// Called when a branch's fast-path window or address changes: GetEntry stops reading through
  /// the plan made from them until it makes a new one.
  void ForgetReadPlan() { ++fReadGeneration; }

private:
  static const root::MemberTable<TTree>& Members();
  /// Reads fBranches, an embedded TObjArray of branches.
  void ReadBranches(root::ReadBuffer& buffer);
  TBranch* AddBranch(std::unique_ptr<TBranch> branch);
  void CollectLeaves(TBranch& branch);
  /// Enters `branch` and its sub-branches in fBranchIndex (an earlier branch of a name stays).
  void IndexBranch(TBranch& branch);
  static std::string FundamentalLeafList(const std::string& name, char code, std::size_t length);

  template <class E> static constexpr char LeafCode();
  /// Makes the read plan after `entry` was read branch by branch: when every branch reads it
  /// through its fast-path window, their windows, read in order while the entry is in them all
  /// (their leaves then follow fPlanEntry as the entry they hold).
  void PlanReads(long long entry);

  TDirectory* fDirectory = nullptr;
  TDirectory* fSourceDirectory = nullptr;
  long long fEntries = 0;
  int fSplitLevel = 99;
  std::vector<std::unique_ptr<TBranch>> fBranches;
  // Every branch at any depth by name: the first in depth-first order, as GetBranch finds it.
  std::unordered_map<std::string, TBranch*> fBranchIndex;
  // Top-level branches of the tree on file that this reader left out: name -> class.
  std::map<std::string, std::string> fUnreadableBranches;
  // The read plan, valid for entries [fPlanFirst, fPlanEnd) while fPlanGeneration is
  // fReadGeneration (an empty window when the branches cannot all be read through it).
  std::vector<root::tree::detail::FastWindow> fPlan;
  long long fPlanFirst = 0;
  long long fPlanEnd = 0;
  int fPlanBytes = 0;
  long long fPlanEntry = -1; // the entry read through the plan last
  unsigned long long fReadGeneration = 0;
  unsigned long long fPlanGeneration = ~0ULL;
  TObjArray fBranchList;
  TObjArray fLeafList;
};

template <class E> constexpr char TTree::LeafCode() {
  if constexpr (std::is_same_v<E, bool>)
    return 'O';
  else if constexpr (std::is_same_v<E, char> || std::is_same_v<E, signed char>)
    return 'B';
  else if constexpr (std::is_same_v<E, unsigned char>)
    return 'b';
  else if constexpr (std::is_same_v<E, short>)
    return 'S';
  else if constexpr (std::is_same_v<E, unsigned short>)
    return 's';
  else if constexpr (std::is_same_v<E, int>)
    return 'I';
  else if constexpr (std::is_same_v<E, unsigned int>)
    return 'i';
  else if constexpr (std::is_same_v<E, long>)
    return 'G';
  else if constexpr (std::is_same_v<E, unsigned long>)
    return 'g';
  else if constexpr (std::is_same_v<E, long long>)
    return 'L';
  else if constexpr (std::is_same_v<E, unsigned long long>)
    return 'l';
  else if constexpr (std::is_same_v<E, float>)
    return 'F';
  else if constexpr (std::is_same_v<E, double>)
    return 'D';
  else
    return '\0';
}

template <class T>
TBranch* TTree::Branch(const char* name, T* address, int bufsize, int /*splitlevel*/) {
  using Element = std::remove_cv_t<std::remove_all_extents_t<T>>;
  constexpr char code = LeafCode<Element>();
  static_assert(code != '\0',
                "TTree::Branch(name, T*): T must be a fundamental type or an array of one; "
                "objects use Branch(name, classname, &pointer)");
  const std::size_t length = sizeof(T) / sizeof(Element);
  return Branch(name, static_cast<void*>(const_cast<std::remove_cv_t<T>*>(address)),
                FundamentalLeafList(name, code, length).c_str(), bufsize);
}
