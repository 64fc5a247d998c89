#pragma once
// A character string with ROOT's TString interface over std::string.

#include "Rtypes.h"

#include <cstdarg>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

/// A string with ROOT's TString interface; the text is held in a std::string.
class TString {
public:
  /// How comparisons treat letter case.
  enum ECaseCompare { kExact, kIgnoreCase };
  /// Which end Strip removes characters from.
  enum EStripType { kLeading = 1, kTrailing = 2, kBoth = 3 };

  /// An empty string.
  TString() = default;
  /// A copy of a C string (a null pointer gives an empty string).
  TString(const char* text);
  /// A copy of the first `length` characters of `text`.
  TString(const char* text, Ssiz_t length);
  /// A copy of a std::string.
  TString(const std::string& text);
  /// A copy of a string view.
  explicit TString(std::string_view text);
  /// A string holding one character.
  explicit TString(char character);

  /// The characters, null-terminated; valid until the string changes.
  const char* Data() const { return fText.c_str(); }
  /// The number of characters.
  Ssiz_t Length() const { return static_cast<Ssiz_t>(fText.size()); }
  /// True when the string is empty.
  Bool_t IsNull() const { return fText.empty(); }
  /// Same as Length (ROOT's spelling).
  Ssiz_t Sizeof() const { return Length(); }
  /// The text as a std::string.
  const std::string& View() const { return fText; }
  /// Implicit use as a C string, as ROOT allows.
  operator const char*() const { return fText.c_str(); }
  /// Implicit use as a std::string_view.
  operator std::string_view() const { return fText; }

  /// The character at `index` (unchecked, like ROOT).
  char& operator[](Ssiz_t index) { return fText[static_cast<std::size_t>(index)]; }
  /// The character at `index` (unchecked, like ROOT).
  char operator[](Ssiz_t index) const { return fText[static_cast<std::size_t>(index)]; }
  /// The character at `index`; throws std::out_of_range when outside the string.
  char operator()(Ssiz_t index) const { return fText.at(static_cast<std::size_t>(index)); }
  /// The substring of `length` characters from `start` (clipped to the string).
  TString operator()(Ssiz_t start, Ssiz_t length) const;

  /// Appends text.
  TString& operator+=(const TString& other);
  TString& operator+=(const char* other);
  TString& operator+=(const std::string& other);
  TString& operator+=(char other);
  /// Appends the decimal form of a number.
  TString& operator+=(Int_t value);
  TString& operator+=(UInt_t value);
  TString& operator+=(Long_t value);
  TString& operator+=(ULong_t value);
  TString& operator+=(Long64_t value);
  TString& operator+=(ULong64_t value);
  /// Appends the number in `%g` form.
  TString& operator+=(Double_t value);

  /// Appends text (ROOT's Append).
  TString& Append(const TString& other) { return *this += other; }
  TString& Append(const char* other) { return *this += other; }
  /// Appends `count` copies of a character.
  TString& Append(char character, Ssiz_t count = 1);
  /// Inserts text at the front.
  TString& Prepend(const TString& other);
  /// Inserts text at `position`.
  TString& Insert(Ssiz_t position, const TString& other);
  /// Removes everything from `position` on.
  TString& Remove(Ssiz_t position);
  /// Removes `length` characters from `position`.
  TString& Remove(Ssiz_t position, Ssiz_t length);
  /// Replaces `length` characters at `position` with `replacement`.
  TString& Replace(Ssiz_t position, Ssiz_t length, const char* replacement);
  /// Replaces every occurrence of `from` with `to`; an empty `from` changes nothing.
  TString& ReplaceAll(const TString& from, const TString& to);
  TString& ReplaceAll(const char* from, const char* to);
  /// Removes `character` from the chosen end(s).
  TString& Strip(EStripType where = kTrailing, char character = ' ');
  /// Empties the string.
  void Clear() { fText.clear(); }
  /// Converts to lower case in place.
  void ToLower();
  /// Converts to upper case in place.
  void ToUpper();
  /// Resizes to `length` characters, padding with blanks.
  void Resize(Ssiz_t length);

  /// True when `pattern` occurs in the string.
  Bool_t Contains(const TString& pattern, ECaseCompare cmp = kExact) const;
  Bool_t Contains(const char* pattern, ECaseCompare cmp = kExact) const;
  /// True when the string starts with `prefix`.
  Bool_t BeginsWith(const TString& prefix, ECaseCompare cmp = kExact) const;
  Bool_t BeginsWith(const char* prefix, ECaseCompare cmp = kExact) const;
  /// True when the string ends with `suffix`.
  Bool_t EndsWith(const TString& suffix, ECaseCompare cmp = kExact) const;
  Bool_t EndsWith(const char* suffix, ECaseCompare cmp = kExact) const;
  /// Position of the first `pattern` at or after `start`, or kNPOS.
  Ssiz_t Index(const TString& pattern, Ssiz_t start = 0, ECaseCompare cmp = kExact) const;
  Ssiz_t Index(const char* pattern, Ssiz_t start = 0, ECaseCompare cmp = kExact) const;
  /// Position of the first `character`, or kNPOS.
  Ssiz_t First(char character) const;
  /// Position of the last `character`, or kNPOS.
  Ssiz_t Last(char character) const;
  /// How many times `character` occurs.
  Int_t CountChar(Int_t character) const;
  /// Negative, zero or positive as this string sorts before, equal to or after `other`.
  Int_t CompareTo(const TString& other, ECaseCompare cmp = kExact) const;
  Int_t CompareTo(const char* other, ECaseCompare cmp = kExact) const;
  /// True when equal to `other`.
  Bool_t EqualTo(const TString& other, ECaseCompare cmp = kExact) const {
    return CompareTo(other, cmp) == 0;
  }

  /// True when every character is a decimal digit (blanks allowed, as ROOT); false when empty.
  Bool_t IsDigit() const;
  /// True when the text is a floating-point number.
  Bool_t IsFloat() const;
  /// True when the text is empty or only white space.
  Bool_t IsWhitespace() const;
  /// True when every character is a letter.
  Bool_t IsAlpha() const;
  /// The leading integer in the text (0 when there is none), as atoi.
  Int_t Atoi() const;
  /// The leading 64-bit integer in the text (0 when there is none).
  Long64_t Atoll() const;
  /// The leading floating-point number in the text (0 when there is none), as atof.
  Double_t Atof() const;

  /// Replaces the content with printf-style formatted text.
  void Form(const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// A new string of printf-style formatted text.
  static TString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
  /// A hash of the characters.
  UInt_t Hash(ECaseCompare cmp = kExact) const;

  /// The "not found" position.
  static constexpr Ssiz_t kNPOS = -1;

private:
  std::string fText;
};

/// Concatenations.
TString operator+(const TString& left, const TString& right);
TString operator+(const TString& left, const char* right);
TString operator+(const char* left, const TString& right);
TString operator+(const TString& left, const std::string& right);
TString operator+(const std::string& left, const TString& right);
TString operator+(const TString& left, char right);
TString operator+(const TString& left, Int_t right);
TString operator+(const TString& left, Long64_t right);
TString operator+(const TString& left, Double_t right);

/// Comparisons (exact, by characters).
Bool_t operator==(const TString& left, const TString& right);
Bool_t operator==(const TString& left, const char* right);
Bool_t operator==(const char* left, const TString& right);
Bool_t operator==(const TString& left, const std::string& right);
Bool_t operator!=(const TString& left, const TString& right);
Bool_t operator!=(const TString& left, const char* right);
Bool_t operator!=(const char* left, const TString& right);
Bool_t operator<(const TString& left, const TString& right);
Bool_t operator>(const TString& left, const TString& right);
Bool_t operator<=(const TString& left, const TString& right);
Bool_t operator>=(const TString& left, const TString& right);

/// Writes the characters.
std::ostream& operator<<(std::ostream& stream, const TString& text);

/// printf-style formatting into a per-thread rotating buffer; the result stays valid until
/// the same thread has made 32 more calls.
const char* Form(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Formats with a va_list into a std::string (shared by Form and TString::Format).
std::string FormatToString(const char* format, va_list arguments);

template <> struct std::hash<TString> {
  std::size_t operator()(const TString& text) const noexcept {
    return std::hash<std::string>()(text.View());
  }
};
