/*
 * Implements TString as a wrapper around the std::string fText. SafeView reads null char*
 * arguments as empty text, positions are Ssiz_t, and a failed search returns kNPOS. Most editing
 * methods leave the text unchanged for an out-of-range position rather than throwing.
 * Case-insensitive search, comparison and hashing lower-case copies of both sides. FormatToString
 * backs Form and Format, and the free Form returns text from a ring of thread-local buffers.
 */
#include "TString.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace {

char LowerChar(char character) {
  // The cast to unsigned char is needed because passing a negative char to std::tolower is
  // undefined.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
}

std::string Lowered(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), LowerChar);
  return result;
}

std::size_t Find(std::string_view haystack, std::string_view needle, std::size_t start,
                 TString::ECaseCompare cmp) {
  if (cmp == TString::kExact) {
    return haystack.find(needle, start);
  }
  // Lowering maps each character to exactly one character, so an index found in the lowered copies
  // is also valid in the original.
  return Lowered(haystack).find(Lowered(needle), start);
}

Bool_t EqualText(std::string_view left, std::string_view right, TString::ECaseCompare cmp) {
  // Unequal lengths fail at once, before any lowered copy is made.
  if (left.size() != right.size()) {
    return kFALSE;
  }
  if (cmp == TString::kExact) {
    return left == right;
  }
  return Lowered(left) == Lowered(right);
}

std::string_view SafeView(const char* text) {
  return text ? std::string_view(text) : std::string_view();
}

} // namespace

std::string FormatToString(const char* format, va_list arguments) {
  if (format == nullptr) {
    return {};
  }
  va_list copy;
  va_copy(copy, arguments);
  // This first pass only measures the output. It runs on a copy because vsnprintf consumes the
  // va_list, and the original is still needed for the second pass.
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A format error and an empty result both give an empty string.
  if (needed <= 0) {
    return {};
  }
  // One extra byte holds the terminator that vsnprintf writes, and the resize cuts it off: "%d"
  // with 42 needs 2, writes into 3, then resizes to 2.
  std::string result(static_cast<std::size_t>(needed) + 1, '\0');
  std::vsnprintf(result.data(), result.size(), format, arguments);
  result.resize(static_cast<std::size_t>(needed));
  return result;
}

TString::TString(const char* text) : fText(SafeView(text)) {}

TString::TString(const char* text, Ssiz_t length) {
  // Copies exactly length bytes, embedded NULs included; a null pointer or a length of zero or
  // less leaves the string empty.
  if (text != nullptr && length > 0) {
    fText.assign(text, static_cast<std::size_t>(length));
  }
}

TString::TString(const std::string& text) : fText(text) {}

TString::TString(std::string_view text) : fText(text) {}

TString::TString(char character) : fText(1, character) {}

TString TString::operator()(Ssiz_t start, Ssiz_t length) const {
  // substr clips the length at the end, so "hello"(3,10) gives "lo"; a start outside the text
  // gives an empty string.
  if (start < 0 || start >= Length() || length <= 0) {
    return TString();
  }
  return TString(fText.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)));
}

TString& TString::operator+=(const TString& other) {
  fText += other.fText;
  return *this;
}

TString& TString::operator+=(const char* other) {
  fText += SafeView(other);
  return *this;
}

TString& TString::operator+=(const std::string& other) {
  fText += other;
  return *this;
}

TString& TString::operator+=(char other) {
  fText += other;
  return *this;
}

TString& TString::operator+=(Int_t value) {
  fText += std::to_string(value);
  return *this;
}

TString& TString::operator+=(UInt_t value) {
  fText += std::to_string(value);
  return *this;
}

TString& TString::operator+=(Long_t value) {
  fText += std::to_string(value);
  return *this;
}

TString& TString::operator+=(ULong_t value) {
  fText += std::to_string(value);
  return *this;
}

TString& TString::operator+=(Long64_t value) {
  fText += std::to_string(value);
  return *this;
}

TString& TString::operator+=(ULong64_t value) {
  fText += std::to_string(value);
  return *this;
}

TString& TString::operator+=(Double_t value) {
  std::array<char, 64> buffer{};
  // %g keeps six significant digits, so 1234567.0 appends "1.23457e+06".
  std::snprintf(buffer.data(), buffer.size(), "%g", value);
  fText += buffer.data();
  return *this;
}

TString& TString::Append(char character, Ssiz_t count) {
  if (count > 0) {
    fText.append(static_cast<std::size_t>(count), character);
  }
  return *this;
}

TString& TString::Prepend(const TString& other) {
  fText.insert(0, other.fText);
  return *this;
}

TString& TString::Insert(Ssiz_t position, const TString& other) {
  // Positions are clamped: -5 inserts at the front, and any position past the end appends.
  const auto at = static_cast<std::size_t>(std::clamp<Ssiz_t>(position, 0, Length()));
  fText.insert(at, other.fText);
  return *this;
}

TString& TString::Remove(Ssiz_t position) {
  if (position >= 0 && position < Length()) {
    // Erases everything from position to the end.
    fText.erase(static_cast<std::size_t>(position));
  }
  return *this;
}

TString& TString::Remove(Ssiz_t position, Ssiz_t length) {
  if (position >= 0 && position < Length() && length > 0) {
    fText.erase(static_cast<std::size_t>(position), static_cast<std::size_t>(length));
  }
  return *this;
}

TString& TString::Replace(Ssiz_t position, Ssiz_t length, const char* replacement) {
  // position may equal Length, which appends the replacement; std::string::replace clips a length
  // that runs past the end.
  if (position >= 0 && position <= Length() && length >= 0) {
    fText.replace(static_cast<std::size_t>(position), static_cast<std::size_t>(length),
                  SafeView(replacement));
  }
  return *this;
}

TString& TString::ReplaceAll(const TString& from, const TString& to) {
  // An empty pattern would match at the same place forever, so the text is returned as it is.
  if (from.IsNull()) {
    return *this;
  }
  std::string result;
  std::size_t start = 0;
  // Searches the unchanged fText and builds a new string, so inserted text is never searched again
  // and matches never overlap: replacing "aa" with "b" in "aaa" gives "ba".
  for (std::size_t hit = fText.find(from.fText); hit != std::string::npos;
       hit = fText.find(from.fText, start)) {
    result.append(fText, start, hit - start);
    result += to.fText;
    start = hit + from.fText.size();
  }
  result.append(fText, start, std::string::npos);
  fText = std::move(result);
  return *this;
}

TString& TString::ReplaceAll(const char* from, const char* to) {
  return ReplaceAll(TString(from), TString(to));
}

TString& TString::Strip(EStripType where, char character) {
  // Trailing characters go first; text made only of character is cleared by either branch.
  if ((where & kTrailing) != 0) {
    const auto last = fText.find_last_not_of(character);
    fText.erase(last == std::string::npos ? 0 : last + 1);
  }
  if ((where & kLeading) != 0) {
    const auto first = fText.find_first_not_of(character);
    fText.erase(0, first == std::string::npos ? fText.size() : first);
  }
  return *this;
}

void TString::ToLower() {
  fText = Lowered(fText);
}

void TString::ToUpper() {
  std::transform(fText.begin(), fText.end(), fText.begin(), [](char character) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
  });
}

void TString::Resize(Ssiz_t length) {
  // Grows the text with spaces or truncates it; a negative length empties it.
  fText.resize(static_cast<std::size_t>(std::max(length, 0)), ' ');
}

Bool_t TString::Contains(const TString& pattern, ECaseCompare cmp) const {
  return Find(fText, pattern.fText, 0, cmp) != std::string::npos;
}

Bool_t TString::Contains(const char* pattern, ECaseCompare cmp) const {
  return Find(fText, SafeView(pattern), 0, cmp) != std::string::npos;
}

Bool_t TString::BeginsWith(const TString& prefix, ECaseCompare cmp) const {
  return BeginsWith(prefix.Data(), cmp);
}

Bool_t TString::BeginsWith(const char* prefix, ECaseCompare cmp) const {
  const std::string_view wanted = SafeView(prefix);
  // The length test runs first so substr never reaches past the text; an empty prefix always
  // matches.
  return wanted.size() <= fText.size() &&
         EqualText(std::string_view(fText).substr(0, wanted.size()), wanted, cmp);
}

Bool_t TString::EndsWith(const TString& suffix, ECaseCompare cmp) const {
  return EndsWith(suffix.Data(), cmp);
}

Bool_t TString::EndsWith(const char* suffix, ECaseCompare cmp) const {
  const std::string_view wanted = SafeView(suffix);
  return wanted.size() <= fText.size() &&
         EqualText(std::string_view(fText).substr(fText.size() - wanted.size()), wanted, cmp);
}

Ssiz_t TString::Index(const TString& pattern, Ssiz_t start, ECaseCompare cmp) const {
  return Index(pattern.Data(), start, cmp);
}

Ssiz_t TString::Index(const char* pattern, Ssiz_t start, ECaseCompare cmp) const {
  // start may equal Length, so an empty pattern is found at the end.
  if (start < 0 || start > Length()) {
    return kNPOS;
  }
  const auto hit = Find(fText, SafeView(pattern), static_cast<std::size_t>(start), cmp);
  return hit == std::string::npos ? kNPOS : static_cast<Ssiz_t>(hit);
}

Ssiz_t TString::First(char character) const {
  const auto hit = fText.find(character);
  return hit == std::string::npos ? kNPOS : static_cast<Ssiz_t>(hit);
}

Ssiz_t TString::Last(char character) const {
  const auto hit = fText.rfind(character);
  return hit == std::string::npos ? kNPOS : static_cast<Ssiz_t>(hit);
}

Int_t TString::CountChar(Int_t character) const {
  return static_cast<Int_t>(std::count(fText.begin(), fText.end(), static_cast<char>(character)));
}

Int_t TString::CompareTo(const TString& other, ECaseCompare cmp) const {
  return CompareTo(other.Data(), cmp);
}

Int_t TString::CompareTo(const char* other, ECaseCompare cmp) const {
  const std::string_view right = SafeView(other);
  const int result = cmp == kExact ? std::string_view(fText).compare(right)
                                   : Lowered(fText).compare(Lowered(right));
  // Reduces the comparison result to -1, 0 or 1.
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

Bool_t TString::IsDigit() const {
  bool sawDigit = false;
  for (const char character : fText) {
    // Spaces may appear anywhere, but at least one digit is required: "1 2" passes, while "" and "
    // " do not.
    if (character == ' ') {
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(character))) {
      return kFALSE;
    }
    sawDigit = true;
  }
  return sawDigit;
}

Bool_t TString::IsFloat() const {
  // Rejects empty and blank text, since IsWhitespace is true for both.
  if (IsWhitespace()) {
    return kFALSE;
  }
  const char* begin = fText.c_str();
  char* end = nullptr;
  errno = 0;
  std::strtod(begin, &end);
  // strtod skips leading whitespace and must consume at least one character. After the number only
  // spaces may remain, so "1.5 " passes and "1.5x" does not.
  if (end == begin) {
    return kFALSE;
  }
  while (*end == ' ') {
    ++end;
  }
  return *end == '\0';
}

Bool_t TString::IsWhitespace() const {
  return std::all_of(fText.begin(), fText.end(), [](char character) {
    return std::isspace(static_cast<unsigned char>(character)) != 0;
  });
}

Bool_t TString::IsAlpha() const {
  return !fText.empty() && std::all_of(fText.begin(), fText.end(), [](char character) {
    return std::isalpha(static_cast<unsigned char>(character)) != 0;
  });
}

Int_t TString::Atoi() const {
  // strtol stops at the first character that cannot continue the number: "12abc" gives 12, and
  // text that does not start with a number gives 0.
  return static_cast<Int_t>(std::strtol(fText.c_str(), nullptr, 10));
}

Long64_t TString::Atoll() const {
  return std::strtoll(fText.c_str(), nullptr, 10);
}

Double_t TString::Atof() const {
  return std::strtod(fText.c_str(), nullptr);
}

void TString::Form(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // Replaces the whole content with the formatted text.
  fText = FormatToString(format, arguments);
  va_end(arguments);
}

TString TString::Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  TString result(FormatToString(format, arguments));
  va_end(arguments);
  return result;
}

UInt_t TString::Hash(ECaseCompare cmp) const {
  // FNV-1a over the (optionally lower-cased) characters.
  UInt_t hash = 2166136261u;
  for (const char character : fText) {
    // Any mode other than kExact hashes the lower-cased characters, so "ABC" and "abc" then hash
    // alike.
    const char used = cmp == kExact ? character : LowerChar(character);
    hash = (hash ^ static_cast<unsigned char>(used)) * 16777619u;
  }
  return hash;
}

TString operator+(const TString& left, const TString& right) {
  TString result(left);
  return result += right;
}

TString operator+(const TString& left, const char* right) {
  TString result(left);
  return result += right;
}

TString operator+(const char* left, const TString& right) {
  TString result(left);
  return result += right;
}

TString operator+(const TString& left, const std::string& right) {
  TString result(left);
  return result += right;
}

TString operator+(const std::string& left, const TString& right) {
  TString result(left);
  return result += right;
}

TString operator+(const TString& left, char right) {
  TString result(left);
  return result += right;
}

TString operator+(const TString& left, Int_t right) {
  TString result(left);
  return result += right;
}

TString operator+(const TString& left, Long64_t right) {
  TString result(left);
  return result += right;
}

TString operator+(const TString& left, Double_t right) {
  TString result(left);
  return result += right;
}

Bool_t operator==(const TString& left, const TString& right) {
  return left.View() == right.View();
}
Bool_t operator==(const TString& left, const char* right) {
  // A null right side compares equal only to empty text.
  return left.View() == SafeView(right);
}
Bool_t operator==(const char* left, const TString& right) {
  return right == left;
}
Bool_t operator==(const TString& left, const std::string& right) {
  return left.View() == right;
}
Bool_t operator!=(const TString& left, const TString& right) {
  return !(left == right);
}
Bool_t operator!=(const TString& left, const char* right) {
  return !(left == right);
}
Bool_t operator!=(const char* left, const TString& right) {
  return !(right == left);
}
Bool_t operator<(const TString& left, const TString& right) {
  // Orders by comparing the two View() results; the other relational operators are all built from
  // this one.
  return left.View() < right.View();
}
Bool_t operator>(const TString& left, const TString& right) {
  return right < left;
}
Bool_t operator<=(const TString& left, const TString& right) {
  return !(right < left);
}
Bool_t operator>=(const TString& left, const TString& right) {
  return !(left < right);
}

std::ostream& operator<<(std::ostream& stream, const TString& text) {
  return stream << text.View();
}

const char* Form(const char* format, ...) {
  constexpr std::size_t kSlots = 32;
  // Each thread rotates through 32 strings. A returned pointer stays valid until 32 more Form
  // calls on the same thread, because the 33rd call reuses the first slot.
  thread_local std::array<std::string, kSlots> slots;
  thread_local std::size_t next = 0;
  std::string& slot = slots[next];
  next = (next + 1) % kSlots;
  va_list arguments;
  va_start(arguments, format);
  slot = FormatToString(format, arguments);
  va_end(arguments);
  return slot.c_str();
}
