#pragma once
// Basic types, boolean constants and colour indices of the ROOT stand-in.

using Char_t = char;                  ///< signed character
using UChar_t = unsigned char;        ///< unsigned character
using Short_t = short;                ///< 16-bit signed integer
using UShort_t = unsigned short;      ///< 16-bit unsigned integer
using Int_t = int;                    ///< 32-bit signed integer
using UInt_t = unsigned int;          ///< 32-bit unsigned integer
using Long_t = long;                  ///< native long
using ULong_t = unsigned long;        ///< native unsigned long
using Long64_t = long long;           ///< 64-bit signed integer
using ULong64_t = unsigned long long; ///< 64-bit unsigned integer
using Float_t = float;                ///< 32-bit floating point
using Double_t = double;              ///< 64-bit floating point
using Float16_t = float;              ///< float stored with reduced precision in files
using Double32_t = double;            ///< double stored as float in files
using Bool_t = bool;                  ///< boolean
using Byte_t = unsigned char;         ///< one byte
using Version_t = short;              ///< class version number
using Option_t = const char;          ///< option string character (used as Option_t*)
using Text_t = char;                  ///< text character
using Ssiz_t = int;                   ///< string size and index
using Stat_t = double;                ///< statistics value
using Axis_t = double;                ///< axis coordinate
using Color_t = short;                ///< colour index
using Style_t = short;                ///< line, fill or marker style
using Width_t = short;                ///< line width
using Size_t = float;                 ///< marker or text size

inline constexpr Bool_t kTRUE = true;   ///< ROOT's true
inline constexpr Bool_t kFALSE = false; ///< ROOT's false

inline constexpr Int_t kMaxInt = 2147483647;    ///< largest Int_t
inline constexpr Int_t kMinInt = -kMaxInt - 1;  ///< smallest Int_t
inline constexpr Short_t kMaxShort = 32767;     ///< largest Short_t
inline constexpr UInt_t kMaxUInt = 4294967295u; ///< largest UInt_t

/// ROOT's named colour indices (the base of each colour wheel entry).
enum EColor : short {
  kWhite = 0,
  kBlack = 1,
  kGray = 920,
  kRed = 632,
  kGreen = 416,
  kBlue = 600,
  kYellow = 400,
  kMagenta = 616,
  kCyan = 432,
  kOrange = 800,
  kSpring = 820,
  kTeal = 840,
  kAzure = 860,
  kViolet = 880,
  kPink = 900
};

/// ROOT's line styles.
enum ELineStyle : short { kSolid = 1, kDashed = 2, kDotted = 3, kDashDotted = 4 };

/// ROOT's common marker styles.
enum EMarkerStyle : short {
  kDot = 1,
  kPlus = 2,
  kStar = 3,
  kCircle = 4,
  kMultiply = 5,
  kFullDotSmall = 6,
  kFullDotMedium = 7,
  kFullDotLarge = 8,
  kFullCircle = 20,
  kFullSquare = 21,
  kFullTriangleUp = 22,
  kFullTriangleDown = 23,
  kOpenCircle = 24,
  kOpenSquare = 25,
  kOpenTriangleUp = 26,
  kOpenDiamond = 27,
  kOpenCross = 28,
  kFullStar = 29,
  kOpenStar = 30
};
