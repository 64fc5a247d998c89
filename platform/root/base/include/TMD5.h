#pragma once
// MD5 message digests (RFC 1321) with ROOT's TMD5 interface.

#include "Rtypes.h"

#include <array>
#include <iosfwd>
#include <memory>

/// An MD5 digest computed incrementally: Update with data, then Final; AsString gives the
/// 32 lower-case hex digits. Update after Final and AsString before Final throw
/// std::logic_error.
class TMD5 {
public:
  /// A fresh digest, ready for Update.
  TMD5();
  /// A final digest holding the given 16 bytes.
  explicit TMD5(const UChar_t* digest);

  /// Adds `length` bytes to the message.
  void Update(const UChar_t* buffer, UInt_t length);
  /// Adds the characters of a string (without its terminator).
  void Update(const char* text);
  /// Completes the digest.
  void Final();
  /// Completes the digest and copies its 16 bytes into `digest`.
  void Final(UChar_t digest[16]);
  /// The digest as 32 lower-case hex digits; valid while this object lives.
  const char* AsString() const;
  /// The 16 digest bytes (all zero before Final).
  const std::array<UChar_t, 16>& Digest() const { return fDigest; }
  /// True once Final has been called (or the digest was given).
  Bool_t IsFinalized() const { return fFinalized; }
  /// Prints AsString() and an end of line to standard output.
  void Print() const;

  /// The digest of a whole file, or null when the file cannot be read.
  static std::unique_ptr<TMD5> FileChecksum(const char* path);

private:
  void Transform(const UChar_t block[64]);

  std::array<UInt_t, 4> fState{};
  std::array<UChar_t, 64> fPending{};
  UInt_t fPendingLength = 0;
  ULong64_t fMessageLength = 0;
  std::array<UChar_t, 16> fDigest{};
  mutable std::array<char, 33> fText{};
  Bool_t fFinalized = kFALSE;
};

/// Two digests are equal when both are final and their bytes agree.
Bool_t operator==(const TMD5& a, const TMD5& b);
Bool_t operator!=(const TMD5& a, const TMD5& b);
/// Writes AsString().
std::ostream& operator<<(std::ostream& stream, const TMD5& digest);
