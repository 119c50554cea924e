/*
 * Gives locale-independent case mapping, case-blind equality, sorting and white-space trimming for
 * UTF-8 text. Text is walked by a cursor that also passes on bytes that are not valid UTF-8, so
 * damaged text is handled rather than refused. Case mapping looks up tables built at compile time
 * for code points below kCaseLimit. Sorting turns each character into collation elements and
 * compares two texts level by level: letters, then accents, then case, and last the raw bytes. The
 * shared tables are constant, so the functions keep no state between calls.
 */
#include "model/core/Culture.h"

#include <array>
#include <cstdint>

namespace velk::Culture {
namespace {

// ---- UTF-8 ---------------------------------------------------------------------------------

// Length of the valid UTF-8 sequence at s[i] and its code point; 0 when the bytes there are
// not valid UTF-8 (overlong forms, surrogates and values beyond U+10FFFF included).
int DecodeAt(std::string_view s, std::size_t i, char32_t& cp) {
  // The caller must pass an i inside s, because the first byte is read unchecked.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  int len;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() - i < std::size_t(len)) return 0;
  // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, the euro sign.
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + std::size_t(k)]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The bit pattern alone lets bad values through: C0 80 would give 0, below the two-byte minimum
  // 0x80, and F4 90 80 80 would give 0x110000.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

void Encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | (cp >> 6)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | (cp >> 12)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (cp >> 18)));
    out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}

// Walks text code point by code point; a byte that starts no valid sequence comes out alone
// as `invalid` set, its value in cp.
struct Utf8Cursor {
  std::string_view s;
  std::size_t pos = 0;
  // Moves at least one byte per call, so a loop over it ends. The invalid flag must be looked at
  // before cp: the stray byte 0xE9 and the letter é (U+00E9) both give 0xE9.
  bool Next(char32_t& cp, bool& invalid) {
    if (pos >= s.size()) return false;
    const int len = DecodeAt(s, pos, cp);
    invalid = len == 0;
    if (invalid) {
      cp = static_cast<unsigned char>(s[pos]);
      ++pos;
    } else {
      pos += std::size_t(len);
    }
    return true;
  }
};

// ---- Case mapping --------------------------------------------------------------------------

constexpr char32_t kCaseLimit = 0x0530;  // end of the Cyrillic block

// Upper-case letters first..last (every `step`-th) whose lower case is at +delta.
struct CasePairs {
  // The range includes last; step 2 serves blocks where capital and small letters alternate, such
  // as Ā (0x100) and ā (0x101).
  char16_t first, last;
  int step, delta;
};
// Each row fills both directions, and u + delta must stay below kCaseLimit because it indexes the
// upper table. A negative delta points back: Ÿ (0x178) less 0x79 is ÿ (0xFF).
constexpr CasePairs kCasePairs[] = {
    {0x0041, 0x005A, 1, 32},                                                  // ASCII
    {0x00C0, 0x00D6, 1, 32},   {0x00D8, 0x00DE, 1, 32},                       // Latin-1
    {0x0100, 0x012E, 2, 1},    {0x0132, 0x0136, 2, 1},   {0x0139, 0x0147, 2, 1},  // Latin Extended-A
    {0x014A, 0x0176, 2, 1},    {0x0178, 0x0178, 1, -0x79}, {0x0179, 0x017D, 2, 1},
    {0x0370, 0x0372, 2, 1},    {0x0376, 0x0376, 1, 1},   {0x037F, 0x037F, 1, 0x74},  // Greek
    {0x0386, 0x0386, 1, 0x26}, {0x0388, 0x038A, 1, 0x25}, {0x038C, 0x038C, 1, 0x40},
    {0x038E, 0x038F, 1, 0x3F}, {0x0391, 0x03A1, 1, 32},  {0x03A3, 0x03AB, 1, 32},
    {0x03CF, 0x03CF, 1, 8},    {0x03D8, 0x03EE, 2, 1},   {0x03F7, 0x03F7, 1, 1},
    {0x03F9, 0x03F9, 1, -7},   {0x03FA, 0x03FA, 1, 1},   {0x03FD, 0x03FF, 1, -130},
    {0x0400, 0x040F, 1, 0x50}, {0x0410, 0x042F, 1, 32},  {0x0460, 0x0480, 2, 1},  // Cyrillic
    {0x048A, 0x04BE, 2, 1},    {0x04C0, 0x04C0, 1, 0xF}, {0x04C1, 0x04CD, 2, 1},
    {0x04D0, 0x04FE, 2, 1},
};
// Mappings that have no way back (the target maps to another letter).
struct OneWay {
  char16_t from, to;
};
constexpr OneWay kLowerOnly[] = {{0x0130, 'i'}, {0x03F4, 0x03B8}};
constexpr OneWay kUpperOnly[] = {{0x00B5, 0x039C}, {0x0131, 'I'},    {0x017F, 'S'},    {0x03C2, 0x03A3},
                                 {0x03D0, 0x0392}, {0x03D1, 0x0398}, {0x03D5, 0x03A6}, {0x03D6, 0x03A0},
                                 {0x03F0, 0x039A}, {0x03F1, 0x03A1}, {0x03F5, 0x0395}};

struct CaseTables {
  std::array<char16_t, kCaseLimit> lower{}, upper{};
};
constexpr CaseTables kCase = [] {
  CaseTables t;
  // Each letter starts as its own upper and lower case, so one without a row comes back unchanged.
  for (char32_t c = 0; c < kCaseLimit; ++c) t.lower[c] = t.upper[c] = char16_t(c);
  for (const auto& r : kCasePairs) {
    for (int u = r.first; u <= r.last; u += r.step) {
      t.lower[std::size_t(u)] = char16_t(u + r.delta);
      t.upper[std::size_t(u + r.delta)] = char16_t(u);
    }
  }
  for (const auto& m : kLowerOnly) t.lower[m.from] = m.to;
  for (const auto& m : kUpperOnly) t.upper[m.from] = m.to;
  return t;
}();

char32_t LowerOf(char32_t c) { return c < kCaseLimit ? kCase.lower[c] : c; }
char32_t UpperOf(char32_t c) { return c < kCaseLimit ? kCase.upper[c] : c; }
// Case fold for comparisons: ſ, s and S meet, as do ς, σ and Σ.
char32_t FoldOf(char32_t c) { return LowerOf(UpperOf(c)); }

std::string MapCase(std::string_view text, const std::array<char16_t, kCaseLimit>& table) {
  std::string out;
  out.reserve(text.size());
  Utf8Cursor cur{text};
  char32_t cp;
  bool invalid;
  while (cur.Next(cp, invalid)) {
    if (invalid)
      out.push_back(char(cp));
    else
      Encode(cp < kCaseLimit ? table[cp] : cp, out);
  }
  return out;
}

// ---- White space ---------------------------------------------------------------------------

bool IsSpaceCp(char32_t c) {
  // Trim relies on each of these taking at most three UTF-8 bytes; a longer one would need a
  // longer search there.
  return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// ---- Collation -----------------------------------------------------------------------------
// Each character gives one or two collation elements: a primary weight (the letter without
// case or accent), a secondary weight (1 for a base character, higher for an accent) and a
// tertiary weight (0 lower case, 1 upper case, 2/3 for variant forms such as ß or æ).
// Accented letters split into base + accent, so precomposed and decomposed text sort alike.

enum Accent : uint8_t {
  // Starts at 1 so that 0 stays free, and the order here is the order in which accents sort: é (2)
  // comes before è (3).
  kNone = 1,
  kAcute,
  kGrave,
  kBreve,
  kCircumflex,
  kCaron,
  kRing,
  kDiaeresis,
  kDiaeresisAcute,
  kDoubleAcute,
  kTilde,
  kDot,
  kStroke,
  kCedilla,
  kOgonek,
  kMacron,
  kOtherMark,  // further combining marks follow from here
};

// The bands fix the order of the kinds of character: spaces, punctuation, symbols, digits, Latin,
// Greek, Cyrillic, the rest. They must not overlap; the largest symbol weight, for the invalid
// byte 0xFF, is 0x1110FF and still below the digits.
constexpr uint32_t kSpaceBase = 0x100;
constexpr uint32_t kPunctBase = 0x200;
constexpr uint32_t kSymbolBase = 0x1000;  // + code point; invalid bytes at + 0x110000
constexpr uint32_t kDigitBase = 0x200000;
constexpr uint32_t kLatinBase = 0x300000;
constexpr uint32_t kGreekBase = 0x301000;
constexpr uint32_t kCyrillicBase = 0x302000;
constexpr uint32_t kOtherBase = 0x400000;  // + code point: other scripts by code point

// ASCII punctuation and symbols in the order the linguistic sort gives them.
constexpr std::string_view kPunctOrder = "_-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$";

struct Element {
  uint32_t primary;
  uint8_t secondary, tertiary;
};

// A lower-case letter (after case mapping) that sorts as a base letter with an accent, or
// as two letters (base2 set).
struct Decomposition {
  // Rows hold the lower-case letter only; ElementsOf lower-cases first and notes the capital in
  // the tertiary weight.
  char16_t cp, base, base2;
  Accent accent;
};
constexpr Decomposition kDecompositions[] = {
    // Latin-1 Supplement
    {0xDF, 's', 's', kNone}, {0xE0, 'a', 0, kGrave}, {0xE1, 'a', 0, kAcute}, {0xE2, 'a', 0, kCircumflex},
    {0xE3, 'a', 0, kTilde}, {0xE4, 'a', 0, kDiaeresis}, {0xE5, 'a', 0, kRing}, {0xE6, 'a', 'e', kNone},
    {0xE7, 'c', 0, kCedilla}, {0xE8, 'e', 0, kGrave}, {0xE9, 'e', 0, kAcute}, {0xEA, 'e', 0, kCircumflex},
    {0xEB, 'e', 0, kDiaeresis}, {0xEC, 'i', 0, kGrave}, {0xED, 'i', 0, kAcute}, {0xEE, 'i', 0, kCircumflex},
    {0xEF, 'i', 0, kDiaeresis}, {0xF0, 'd', 0, kStroke}, {0xF1, 'n', 0, kTilde}, {0xF2, 'o', 0, kGrave},
    {0xF3, 'o', 0, kAcute}, {0xF4, 'o', 0, kCircumflex}, {0xF5, 'o', 0, kTilde}, {0xF6, 'o', 0, kDiaeresis},
    {0xF8, 'o', 0, kStroke}, {0xF9, 'u', 0, kGrave}, {0xFA, 'u', 0, kAcute}, {0xFB, 'u', 0, kCircumflex},
    {0xFC, 'u', 0, kDiaeresis}, {0xFD, 'y', 0, kAcute}, {0xFF, 'y', 0, kDiaeresis},
    // Latin Extended-A
    {0x101, 'a', 0, kMacron}, {0x103, 'a', 0, kBreve}, {0x105, 'a', 0, kOgonek}, {0x107, 'c', 0, kAcute},
    {0x109, 'c', 0, kCircumflex}, {0x10B, 'c', 0, kDot}, {0x10D, 'c', 0, kCaron}, {0x10F, 'd', 0, kCaron},
    {0x111, 'd', 0, kStroke}, {0x113, 'e', 0, kMacron}, {0x115, 'e', 0, kBreve}, {0x117, 'e', 0, kDot},
    {0x119, 'e', 0, kOgonek}, {0x11B, 'e', 0, kCaron}, {0x11D, 'g', 0, kCircumflex}, {0x11F, 'g', 0, kBreve},
    {0x121, 'g', 0, kDot}, {0x123, 'g', 0, kCedilla}, {0x125, 'h', 0, kCircumflex}, {0x127, 'h', 0, kStroke},
    {0x129, 'i', 0, kTilde}, {0x12B, 'i', 0, kMacron}, {0x12D, 'i', 0, kBreve}, {0x12F, 'i', 0, kOgonek},
    {0x131, 'i', 0, kStroke}, {0x133, 'i', 'j', kNone}, {0x135, 'j', 0, kCircumflex}, {0x137, 'k', 0, kCedilla},
    {0x138, 'k', 0, kStroke}, {0x13A, 'l', 0, kAcute}, {0x13C, 'l', 0, kCedilla}, {0x13E, 'l', 0, kCaron},
    {0x140, 'l', 0, kDot}, {0x142, 'l', 0, kStroke}, {0x144, 'n', 0, kAcute}, {0x146, 'n', 0, kCedilla},
    {0x148, 'n', 0, kCaron}, {0x149, 'n', 0, kOtherMark}, {0x14B, 'n', 0, kStroke}, {0x14D, 'o', 0, kMacron},
    {0x14F, 'o', 0, kBreve}, {0x151, 'o', 0, kDoubleAcute}, {0x153, 'o', 'e', kNone}, {0x155, 'r', 0, kAcute},
    {0x157, 'r', 0, kCedilla}, {0x159, 'r', 0, kCaron}, {0x15B, 's', 0, kAcute}, {0x15D, 's', 0, kCircumflex},
    {0x15F, 's', 0, kCedilla}, {0x161, 's', 0, kCaron}, {0x163, 't', 0, kCedilla}, {0x165, 't', 0, kCaron},
    {0x167, 't', 0, kStroke}, {0x169, 'u', 0, kTilde}, {0x16B, 'u', 0, kMacron}, {0x16D, 'u', 0, kBreve},
    {0x16F, 'u', 0, kRing}, {0x171, 'u', 0, kDoubleAcute}, {0x173, 'u', 0, kOgonek}, {0x175, 'w', 0, kCircumflex},
    {0x177, 'y', 0, kCircumflex}, {0x17A, 'z', 0, kAcute}, {0x17C, 'z', 0, kDot}, {0x17E, 'z', 0, kCaron},
    // Greek
    {0x390, 0x3B9, 0, kDiaeresisAcute}, {0x3AC, 0x3B1, 0, kAcute}, {0x3AD, 0x3B5, 0, kAcute},
    {0x3AE, 0x3B7, 0, kAcute}, {0x3AF, 0x3B9, 0, kAcute}, {0x3B0, 0x3C5, 0, kDiaeresisAcute},
    {0x3CA, 0x3B9, 0, kDiaeresis}, {0x3CB, 0x3C5, 0, kDiaeresis}, {0x3CC, 0x3BF, 0, kAcute},
    {0x3CD, 0x3C5, 0, kAcute}, {0x3CE, 0x3C9, 0, kAcute},
    // Cyrillic
    {0x439, 0x438, 0, kBreve}, {0x450, 0x435, 0, kGrave}, {0x451, 0x435, 0, kDiaeresis},
    {0x453, 0x433, 0, kAcute}, {0x457, 0x456, 0, kDiaeresis}, {0x45C, 0x43A, 0, kAcute},
    {0x45D, 0x438, 0, kGrave}, {0x45E, 0x443, 0, kBreve},
};
// Letters that are variants of another letter at the tertiary level only.
constexpr OneWay kVariants[] = {{0x17F, 's'},    {0x3C2, 0x3C3}, {0xAA, 'a'},     {0xBA, 'o'},
                                {0xB5, 0x3BC},   {0x3D0, 0x3B2}, {0x3D1, 0x3B8}, {0x3D5, 0x3C6},
                                {0x3D6, 0x3C0},  {0x3F0, 0x3BA}, {0x3F1, 0x3C1}, {0x3F5, 0x3B5}};
// Cyrillic letters beyond the Russian alphabet, sorted right after the letter named.
constexpr OneWay kCyrillicAfter[] = {{0x452, 0x434}, {0x454, 0x435}, {0x455, 0x437}, {0x456, 0x438},
                                     {0x458, 0x456}, {0x459, 0x43B}, {0x45A, 0x43D}, {0x45B, 0x442},
                                     {0x45F, 0x447}};

struct DecompositionTable {
  std::array<int16_t, kCaseLimit> index{};  // into kDecompositions, -1 for none
};
constexpr DecompositionTable kDecomp = [] {
  DecompositionTable t;
  // Row 0 is a real entry (ß), so 0 cannot stand for none.
  for (auto& i : t.index) i = -1;
  for (std::size_t i = 0; i < std::size(kDecompositions); ++i) t.index[kDecompositions[i].cp] = int16_t(i);
  return t;
}();

// Primary weight of a lower-case base letter, 0 when it is not one.
uint32_t LetterPrimary(char32_t c) {
  if (c >= 'a' && c <= 'z') return kLatinBase + (c - 'a') * 2;
  if (c == 0xFE) return kLatinBase + 26 * 2;  // thorn, after z
  if (c >= 0x3B1 && c <= 0x3C9) return kGreekBase + (c - 0x3B1);
  // Steps of four leave three free places behind each letter for the ones in kCyrillicAfter.
  if (c >= 0x430 && c <= 0x44F) return kCyrillicBase + (c - 0x430) * 4;
  for (const auto& a : kCyrillicAfter) {
    // Recursion handles a letter placed after another added one: и is +32, і is +33 and ј, after
    // і, is +34. The chain must not loop.
    if (a.from == c) return LetterPrimary(a.to) + 1;
  }
  if (c >= 0x370 && c < 0x400) return kGreekBase + 0x100 + (c - 0x370);
  if (c >= 0x400 && c < kCaseLimit) return kCyrillicBase + 0x200 + (c - 0x400);
  return 0;
}

// Such characters yield no elements, so a soft hyphen inside a word changes the order only through
// the final byte comparison in Compare. Tab, the line breaks and 0x85 are left out because they
// count as space.
bool IsIgnorable(char32_t c) {
  return c < '\t' || (c > '\r' && c < ' ') || (c >= 0x7F && c <= 0x9F && c != 0x85) || c == 0xAD ||
         (c >= 0x200B && c <= 0x200F) || c == 0x2060 || c == 0xFEFF;
}

uint8_t MarkAccent(char32_t c) {
  switch (c) {
    case 0x300: return kGrave;
    case 0x301: return kAcute;
    case 0x302: return kCircumflex;
    case 0x303: return kTilde;
    case 0x304: return kMacron;
    case 0x306: return kBreve;
    case 0x307: return kDot;
    case 0x308: return kDiaeresis;
    case 0x30A: return kRing;
    case 0x30B: return kDoubleAcute;
    case 0x30C: return kCaron;
    case 0x327: return kCedilla;
    case 0x328: return kOgonek;
    // Starts past the named accents and stays within a byte: at most 17 + 1 + 127 = 145. U+0323
    // gives 17 + 1 + 35 = 53.
    default: return uint8_t(kOtherMark + 1 + (c & 0x7F));
  }
}

bool IsCombiningMark(char32_t c) { return (c >= 0x300 && c <= 0x36F) || (c >= 0x483 && c <= 0x489); }

// Non-letters of the blocks that the case tables cover.
bool IsSymbolBelowLimit(char32_t c) {
  return (c >= 0xA1 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || c == 0x374 || c == 0x375 || c == 0x37E ||
         c == 0x384 || c == 0x385 || c == 0x387 || c == 0x3F6 || c == 0x482;
}

bool IsSymbolAboveLimit(char32_t c) {
  return (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
         (c >= 0xFF5B && c <= 0xFF65);
}

uint32_t SpacePrimary(char32_t c) {
  switch (c) {
    case '\t': return kSpaceBase + 1;
    case '\n': return kSpaceBase + 2;
    case '\v': return kSpaceBase + 3;
    case '\f': return kSpaceBase + 4;
    case '\r': return kSpaceBase + 5;
    case 0x85: return kSpaceBase + 6;
    case 0x2028: return kSpaceBase + 7;
    case 0x2029: return kSpaceBase + 8;
    default: return kSpaceBase + 9;
  }
}

// Collation elements of one character; returns how many (0 for an ignorable character).
int ElementsOf(char32_t c, bool invalid, Element* out) {
  // Here c is a raw byte value; the offset 0x110000 keeps it apart from the symbol with the same
  // number.
  if (invalid) {
    out[0] = {kSymbolBase + 0x110000 + c, kNone, 0};
    return 1;
  }
  if (c < 0x80) {
    if (c >= 'a' && c <= 'z') {
      out[0] = {LetterPrimary(c), kNone, 0};
      return 1;
    }
    if (c >= 'A' && c <= 'Z') {
      out[0] = {LetterPrimary(c + 32), kNone, 1};
      return 1;
    }
    if (c >= '0' && c <= '9') {
      out[0] = {kDigitBase + (c - '0'), kNone, 0};
      return 1;
    }
  }
  if (IsIgnorable(c)) return 0;
  if (IsSpaceCp(c)) {
    // A no-break space equals a plain space on the first two levels and comes after it on the
    // third.
    out[0] = {SpacePrimary(c), kNone, uint8_t(c == ' ' || c < 0x80 ? 0 : 2)};
    return 1;
  }
  if (c < 0x80) {
    const auto p = kPunctOrder.find(char(c));
    out[0] = {p != std::string_view::npos ? kPunctBase + uint32_t(p) : kSymbolBase + c, kNone, 0};
    return 1;
  }
  if (IsCombiningMark(c)) {
    // Same element as an accent split off a precomposed letter, so e followed by U+0301 and é
    // match on all three levels.
    out[0] = {0, MarkAccent(c), 0};
    return 1;
  }
  if (c == 0xB9 || c == 0xB2 || c == 0xB3) {  // superscript digits
    out[0] = {kDigitBase + (c == 0xB9 ? 1 : c - 0xB0), kNone, 2};
    return 1;
  }
  // Must come before the table lookups below, which cover code points under kCaseLimit only.
  if (c >= kCaseLimit) {
    out[0] = {(IsSymbolAboveLimit(c) ? kSymbolBase : kOtherBase) + c, kNone, 0};
    return 1;
  }
  // Must run before the symbol test: ª, µ and º lie in its range 0xA1 to 0xBF and would be sorted
  // as symbols.
  for (const auto& v : kVariants) {
    if (v.from == c) {
      out[0] = {LetterPrimary(v.to), kNone, 2};
      return 1;
    }
  }
  if (IsSymbolBelowLimit(c)) {
    out[0] = {kSymbolBase + c, kNone, 0};
    return 1;
  }
  if (c == 0x130) {  // İ: I with dot above (its lower case is a plain i)
    // Taken through the general path it would lose the dot and sort exactly like I.
    out[0] = {LetterPrimary('i'), kNone, 1};
    out[1] = {0, kDot, 0};
    return 2;
  }
  const char32_t lower = LowerOf(c);
  const uint8_t upper = lower != c ? 1 : 0;
  // É is looked up as é and gives e with tertiary 1, then the acute accent with primary 0.
  if (const int16_t i = kDecomp.index[lower]; i >= 0) {
    const Decomposition& d = kDecompositions[i];
    if (d.base2 != 0) {  // two letters: æ, œ, ĳ, ß
      // Tertiary 2 or 3 sets æ and Æ apart from the letters ae, which match them on the first two
      // levels.
      out[0] = {LetterPrimary(d.base), kNone, uint8_t(2 + upper)};
      out[1] = {LetterPrimary(d.base2), kNone, uint8_t(2 + upper)};
      return 2;
    }
    out[0] = {LetterPrimary(d.base), kNone, upper};
    out[1] = {0, d.accent, 0};
    return 2;
  }
  const uint32_t primary = LetterPrimary(lower);
  // Letters under kCaseLimit without a weight of their own, such as ƀ (U+0180), sort by code point
  // among the other scripts.
  out[0] = {primary != 0 ? primary : kOtherBase + c, kNone, upper};
  return 1;
}

// The weights of one level of a text, in order, leaving out the zero ones.
class LevelStream {
 public:
  LevelStream(std::string_view text, int level) : cursor_{text}, level_(level) {}

  bool Next(uint32_t& weight) {
    for (;;) {
      while (index_ < count_) {
        const Element& e = elements_[index_++];
        if (e.primary == 0 && e.secondary == 0) continue;
        weight = level_ == 1 ? e.primary : level_ == 2 ? e.secondary : e.tertiary;
        // Zero weights are dropped on level 1 only, where they belong to accents. On level 3 a
        // zero means lower case and must keep its place: without it aB (0, 1) and Ba (1, 0) would
        // look the same.
        if (level_ != 1 || weight != 0) return true;
      }
      char32_t cp;
      bool invalid;
      if (!cursor_.Next(cp, invalid)) return false;
      count_ = ElementsOf(cp, invalid, elements_);
      index_ = 0;
    }
  }

 private:
  Utf8Cursor cursor_;
  int level_;
  Element elements_[2]{};
  int count_ = 0;
  int index_ = 0;
};

int CompareLevel(std::string_view a, std::string_view b, int level) {
  LevelStream sa(a, level);
  LevelStream sb(b, level);
  for (;;) {
    uint32_t wa = 0;
    uint32_t wb = 0;
    const bool ha = sa.Next(wa);
    const bool hb = sb.Next(wb);
    // When one stream ends first, its text sorts first: ab comes before abc.
    if (!ha || !hb) return ha == hb ? 0 : (ha ? 1 : -1);
    if (wa != wb) return wa < wb ? -1 : 1;
  }
}

}  // namespace

std::string ToLower(std::string_view text) { return MapCase(text, kCase.lower); }
std::string ToUpper(std::string_view text) { return MapCase(text, kCase.upper); }

// Compares code point by code point without splitting accents, so é and e followed by U+0301 are
// not equal here.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  Utf8Cursor ca{a};
  Utf8Cursor cb{b};
  for (;;) {
    char32_t x;
    char32_t y;
    bool badX;
    bool badY;
    const bool hx = ca.Next(x, badX);
    const bool hy = cb.Next(y, badY);
    if (!hx || !hy) return hx == hy;
    if (badX != badY) return false;
    // Stray bytes must match exactly; they have no case.
    if (badX ? x != y : FoldOf(x) != FoldOf(y)) return false;
  }
}

// A later level counts only when the earlier ones tie over the whole text, which gives cote, Cote,
// côte and then cotf: the circumflex outweighs the capital, and the letter f outweighs both.
int Compare(std::string_view a, std::string_view b) {
  for (int level = 1; level <= 3; ++level) {
    if (const int c = CompareLevel(a, b, level); c != 0) return c;
  }
  // Settles ties by bytes, so 0 comes back for identical texts only and sorting has one fixed
  // result.
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The result is a view into the caller's text and must not outlive it. An invalid byte is not a
// space and stops the trimming at either end.
std::string_view Trim(std::string_view text) {
  char32_t cp;
  for (;;) {
    if (text.empty()) return text;
    const int len = DecodeAt(text, 0, cp);
    if (len == 0 || !IsSpaceCp(cp)) break;
    text.remove_prefix(std::size_t(len));
  }
  for (bool removed = true; removed && !text.empty();) {
    removed = false;
    // The start of the last character is not known, so the last one, two and three bytes are
    // tried. A no-break space (C2 A0) fails at one byte and matches at two.
    for (std::size_t len = 1; len <= 3 && len <= text.size(); ++len) {
      if (DecodeAt(text, text.size() - len, cp) == int(len) && IsSpaceCp(cp)) {
        text.remove_suffix(len);
        removed = true;
        break;
      }
    }
  }
  return text;
}

std::string TrimCopy(std::string_view text) { return std::string(Trim(text)); }

bool IsWhiteSpace(std::string_view text) { return Trim(text).empty(); }

}  // namespace velk::Culture
