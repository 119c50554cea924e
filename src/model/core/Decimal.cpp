#include "model/core/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace velk {
namespace {

using u128 = unsigned __int128;
using i128 = __int128;

// Largest mantissa magnitude: 2^96 - 1.
constexpr u128 kMaxMantissa = (u128(1) << 96) - 1;

constexpr auto kPow10 = [] {
  struct Table {
    u128 v[39];
  } t{};
  t.v[0] = 1;
  for (int i = 1; i < 39; ++i) t.v[i] = t.v[i - 1] * 10;
  return t;
}();

constexpr u128 Pow10(int n) { return kPow10.v[n]; }

u128 Magnitude(i128 v) { return v < 0 ? u128(0) - u128(v) : u128(v); }

[[noreturn]] void ThrowOverflow() { throw DecimalError("Decimal value is too large or too small"); }

// Unsigned 256-bit integer, just enough for the exact intermediate results of + and *
// (at most 2^96 * 10^28, resp. 2^192) before they are rounded back into 96 bits.
struct U256 {
  uint64_t w[4] = {0, 0, 0, 0};  // little-endian 64-bit words

  static U256 From(u128 v) {
    U256 r;
    r.w[0] = uint64_t(v);
    r.w[1] = uint64_t(v >> 64);
    return r;
  }
  static U256 Mul(u128 a, u128 b) {
    const uint64_t x[2] = {uint64_t(a), uint64_t(a >> 64)};
    const uint64_t y[2] = {uint64_t(b), uint64_t(b >> 64)};
    U256 r;
    for (int i = 0; i < 2; ++i) {
      uint64_t carry = 0;
      for (int j = 0; j < 2; ++j) {
        const u128 t = u128(x[i]) * y[j] + r.w[i + j] + carry;
        r.w[i + j] = uint64_t(t);
        carry = uint64_t(t >> 64);
      }
      r.w[i + 2] = carry;
    }
    return r;
  }
  // *= m; the callers' values never exceed 256 bits.
  void MulSmall(uint64_t m) {
    uint64_t carry = 0;
    for (auto& word : w) {
      const u128 t = u128(word) * m + carry;
      word = uint64_t(t);
      carry = uint64_t(t >> 64);
    }
  }
  void MulPow10(int n) {
    while (n > 0) {
      const int step = std::min(n, 19);
      MulSmall(uint64_t(Pow10(step)));
      n -= step;
    }
  }
  void Add(const U256& o) {
    uint64_t carry = 0;
    for (int i = 0; i < 4; ++i) {
      const u128 t = u128(w[i]) + o.w[i] + carry;
      w[i] = uint64_t(t);
      carry = uint64_t(t >> 64);
    }
  }
  // Requires *this >= o.
  void Sub(const U256& o) {
    uint64_t borrow = 0;
    for (int i = 0; i < 4; ++i) {
      const uint64_t a = w[i];
      const uint64_t b = o.w[i];
      w[i] = a - b - borrow;
      borrow = (a < b || (a == b && borrow)) ? 1 : 0;
    }
  }
  bool Less(const U256& o) const {
    for (int i = 3; i >= 0; --i) {
      if (w[i] != o.w[i]) return w[i] < o.w[i];
    }
    return false;
  }
  // /= d, returns the remainder.
  uint32_t DivSmall(uint32_t d) {
    u128 rem = 0;
    for (int i = 3; i >= 0; --i) {
      const u128 cur = (rem << 64) | w[i];
      w[i] = uint64_t(cur / d);
      rem = cur % d;
    }
    return uint32_t(rem);
  }
  bool Fits128() const { return w[2] == 0 && w[3] == 0; }
  u128 Low128() const { return (u128(w[1]) << 64) | w[0]; }
};

// Rounds an exact magnitude with `scale` fraction digits (scale may exceed MaxScale) to the
// largest scale <= MaxScale whose mantissa fits in 96 bits, halves away from zero.
Decimal Pack(U256 mag, bool negative, int scale) {
  bool roundUp = false;
  for (;;) {
    if (scale <= Decimal::MaxScale && mag.Fits128()) {
      const u128 m = mag.Low128() + (roundUp ? 1 : 0);
      if (m <= kMaxMantissa) return Decimal::FromParts(negative ? -i128(m) : i128(m), scale);
      // The rounding carried past 96 bits: drop one more digit of the exact value.
    }
    if (scale == 0) ThrowOverflow();
    // The digit removed last is the most significant of all removed digits, so it alone
    // decides whether the remainder is at least one half.
    roundUp = mag.DivSmall(10) >= 5;
    --scale;
  }
}

// v * 10^n without overflow of the 128-bit type.
bool ScaleUp(i128& v, int n) {
  if (n == 0 || v == 0) return true;
  if (n > 38) return false;
  return !__builtin_mul_overflow(v, i128(Pow10(n)), &v);
}

bool InRange(i128 v) { return Magnitude(v) <= kMaxMantissa; }

}  // namespace

Decimal Decimal::FromParts(__int128 mantissa, int scale) {
  if (scale < 0 || scale > MaxScale) throw DecimalError("Decimal scale out of range");
  if (!InRange(mantissa)) ThrowOverflow();
  Decimal d;
  d.mantissa_ = mantissa;
  d.scale_ = scale;
  return d;
}

std::optional<Decimal> Decimal::TryParse(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);

  const std::size_t n = text.size();
  std::size_t i = 0;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The digits are also summed up on the way: short texts (the usual case) need no more.
  uint64_t quick = 0;
  const std::size_t intBegin = i;
  for (; i < n && isDigit(text[i]); ++i) quick = quick * 10 + uint64_t(text[i] - '0');
  const std::size_t intLen = i - intBegin;
  std::size_t fracBegin = i;
  std::size_t fracLen = 0;
  if (i < n && text[i] == '.') {
    fracBegin = ++i;
    for (; i < n && isDigit(text[i]); ++i) quick = quick * 10 + uint64_t(text[i] - '0');
    fracLen = i - fracBegin;
  }
  if (intLen == 0 && fracLen == 0) return std::nullopt;
  if (i == n && intLen + fracLen <= 19) {  // fits in 64 bits, no exponent
    Decimal d;
    d.mantissa_ = negative ? -i128(quick) : i128(quick);
    d.scale_ = int(fracLen);
    return d;
  }
  int64_t exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    if (i >= n || !isDigit(text[i])) return std::nullopt;
    for (; i < n && isDigit(text[i]); ++i) {
      if (exponent < 1'000'000) exponent = exponent * 10 + (text[i] - '0');  // saturates
    }
    if (expNegative) exponent = -exponent;
  }
  if (i != n) return std::nullopt;

  // The digits written, without the point, as one sequence.
  const int64_t total = int64_t(intLen + fracLen);
  auto digitAt = [&](int64_t k) -> int {
    return k < int64_t(intLen) ? text[intBegin + k] - '0' : text[fracBegin + (k - intLen)] - '0';
  };
  int64_t first = 0;
  while (first < total && digitAt(first) == 0) ++first;
  const int64_t significant = total - first;
  // The value is (significant digits) * 10^-scale0.
  const int64_t scale0 = int64_t(fracLen) - exponent;

  Decimal result;
  if (significant == 0) {
    result.scale_ = int(std::clamp<int64_t>(scale0, 0, MaxScale));
    return result;
  }
  auto accumulate = [&](int64_t count) {
    u128 acc = 0;
    for (int64_t k = 0; k < count; ++k) acc = acc * 10 + u128(digitAt(first + k));
    return acc;
  };
  u128 mantissa;
  int64_t scale;
  if (scale0 < 0) {
    // Positive exponent beyond the fraction: whole digits followed by zeros.
    if (significant - scale0 > 29) return std::nullopt;
    mantissa = accumulate(significant) * Pow10(int(-scale0));
    if (mantissa > kMaxMantissa) return std::nullopt;
    scale = 0;
  } else {
    scale = std::min<int64_t>(scale0, MaxScale);
    int64_t keep = significant - (scale0 - scale);
    if (keep > 29) {
      // More significant digits than 96 bits hold: give up fraction digits.
      const int64_t extra = keep - 29;
      if (extra > scale) return std::nullopt;
      keep -= extra;
      scale -= extra;
    }
    for (;;) {
      const u128 acc = keep > 0 ? accumulate(keep) : 0;
      const bool roundUp = keep >= 0 && keep < significant && digitAt(first + keep) >= 5;
      mantissa = acc + (roundUp ? 1 : 0);
      if (mantissa <= kMaxMantissa) break;
      if (scale == 0) return std::nullopt;
      --keep;
      --scale;
    }
  }
  result.mantissa_ = negative ? -i128(mantissa) : i128(mantissa);
  result.scale_ = int(scale);
  return result;
}

Decimal Decimal::Parse(std::string_view text) {
  if (auto d = TryParse(text)) return *d;
  throw DecimalError("Not a decimal number: \"" + std::string(text.substr(0, 64)) + "\"");
}

Decimal Decimal::FromDouble(double v) {
  if (!std::isfinite(v)) throw DecimalError("Not a finite number");
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  if (auto d = TryParse(std::string_view(buf, std::size_t(res.ptr - buf)))) return *d;
  ThrowOverflow();
}

std::string Decimal::ToString() const {
  char buf[72];
  char* end = buf + sizeof buf;
  char* p = end;
  u128 m = Magnitude(mantissa_);
  int digits = 0;
  do {
    *--p = char('0' + int(m % 10));
    m /= 10;
    ++digits;
  } while (m != 0);
  while (digits <= scale_) {  // at least one digit before the point
    *--p = '0';
    ++digits;
  }
  std::string out;
  out.reserve(std::size_t(end - p) + 2);
  if (mantissa_ < 0) out.push_back('-');
  const int whole = digits - scale_;
  out.append(p, std::size_t(whole));
  if (scale_ > 0) {
    out.push_back('.');
    out.append(p + whole, std::size_t(scale_));
  }
  return out;
}

double Decimal::ToDouble() const {
  const u128 m = Magnitude(mantissa_);
  if (m < (u128(1) << 53) && scale_ <= 22) {
    // Both operands are exact doubles, so one correctly rounded division gives the result.
    const double v = double(uint64_t(m)) / double(uint64_t(Pow10(scale_)));
    return mantissa_ < 0 ? -v : v;
  }
  const std::string s = ToString();
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

long long Decimal::ToInt64() const {
  const i128 whole = mantissa_ / i128(Pow10(scale_));
  if (whole > std::numeric_limits<long long>::max() || whole < std::numeric_limits<long long>::min())
    throw DecimalError("Decimal value is outside the 64-bit integer range");
  return static_cast<long long>(whole);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
  const int scale = std::max(a.scale_, b.scale_);
  i128 x = a.mantissa_;
  i128 y = b.mantissa_;
  i128 sum;
  if (ScaleUp(x, scale - a.scale_) && ScaleUp(y, scale - b.scale_) &&
      !__builtin_add_overflow(x, y, &sum) && InRange(sum)) {
    return Decimal::FromParts(sum, scale);
  }
  // Exact sum in 256 bits, then rounded into 96 bits.
  U256 mx = U256::From(Magnitude(a.mantissa_));
  U256 my = U256::From(Magnitude(b.mantissa_));
  mx.MulPow10(scale - a.scale_);
  my.MulPow10(scale - b.scale_);
  const bool negA = a.mantissa_ < 0;
  const bool negB = b.mantissa_ < 0;
  if (negA == negB) {
    mx.Add(my);
    return Pack(mx, negA, scale);
  }
  if (mx.Less(my)) {
    my.Sub(mx);
    return Pack(my, negB, scale);
  }
  mx.Sub(my);
  return Pack(mx, negA, scale);
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }

Decimal operator*(const Decimal& a, const Decimal& b) {
  const int scale = a.scale_ + b.scale_;
  const u128 x = Magnitude(a.mantissa_);
  const u128 y = Magnitude(b.mantissa_);
  const bool negative = (a.mantissa_ < 0) != (b.mantissa_ < 0);
  if ((x >> 64) == 0 && (y >> 64) == 0) {
    const u128 p = x * y;
    if (p <= kMaxMantissa && scale <= Decimal::MaxScale)
      return Decimal::FromParts(negative ? -i128(p) : i128(p), scale);
  }
  return Pack(U256::Mul(x, y), negative, scale);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
  if (b.mantissa_ == 0) throw DecimalError("Division by zero");
  const u128 x = Magnitude(a.mantissa_);
  const u128 y = Magnitude(b.mantissa_);
  const bool negative = (a.mantissa_ < 0) != (b.mantissa_ < 0);
  // Long division, one decimal digit at a time. Quotient q with remainder r at scale s means
  // |a/b| = (q + r/y) * 10^-s.
  struct State {
    u128 q, r;
    int s;
  };
  auto next = [&](const State& st) {
    const u128 t = st.r * 10;  // r < y < 2^96: no overflow
    return State{st.q * 10 + t / y, t % y, st.s + 1};
  };
  auto rounded = [&](const State& st) { return st.q + (st.r * 2 >= y ? 1 : 0); };

  // Smallest scale: max(0, a.scale - b.scale); a scale of b beyond a's shifts digits in.
  State cur{x / y, x % y, std::max(0, a.scale_ - b.scale_)};
  for (int shift = b.scale_ - a.scale_; shift > 0; --shift) {
    if (cur.q > kMaxMantissa) ThrowOverflow();
    cur = next(cur);
    --cur.s;  // these digits only move the point, they add no fraction digit
  }
  if (cur.q > kMaxMantissa || rounded(cur) > kMaxMantissa) ThrowOverflow();
  // Further fraction digits until the quotient is exact or 28 digits / 96 bits are used.
  while (cur.r != 0 && cur.s < Decimal::MaxScale) {
    const State n = next(cur);
    if (n.q > kMaxMantissa || rounded(n) > kMaxMantissa) break;
    cur = n;
  }
  const u128 q = rounded(cur);
  return Decimal::FromParts(negative ? -i128(q) : i128(q), cur.s);
}

Decimal Decimal::operator-() const {
  Decimal d = *this;
  d.mantissa_ = -mantissa_;
  return d;
}

bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
  if (a.scale_ == b.scale_) return a.mantissa_ <=> b.mantissa_;
  const int sa = a.mantissa_ < 0 ? -1 : (a.mantissa_ > 0 ? 1 : 0);
  const int sb = b.mantissa_ < 0 ? -1 : (b.mantissa_ > 0 ? 1 : 0);
  if (sa != sb || sa == 0) return sa <=> sb;
  const int scale = std::max(a.scale_, b.scale_);
  i128 x = a.mantissa_;
  i128 y = b.mantissa_;
  // A rescaled value that leaves 128 bits is larger in magnitude than any 96-bit mantissa.
  if (!ScaleUp(x, scale - a.scale_)) return sa > 0 ? std::strong_ordering::greater : std::strong_ordering::less;
  if (!ScaleUp(y, scale - b.scale_)) return sa > 0 ? std::strong_ordering::less : std::strong_ordering::greater;
  return x <=> y;
}

Decimal Decimal::Round(int digits) const {
  if (digits < 0 || digits > MaxScale) throw DecimalError("Rounding digits must be between 0 and 28");
  if (digits >= scale_) return *this;
  const u128 p = Pow10(scale_ - digits);
  const u128 m = Magnitude(mantissa_);
  const u128 q = m / p + ((m % p) * 2 >= p ? 1 : 0);
  return FromParts(mantissa_ < 0 ? -i128(q) : i128(q), digits);
}

Decimal Decimal::Floor() const {
  const i128 p = i128(Pow10(scale_));
  i128 q = mantissa_ / p;  // towards zero
  if (mantissa_ < 0 && mantissa_ % p != 0) --q;
  return FromParts(q, 0);
}

Decimal Decimal::Abs() const { return mantissa_ < 0 ? -*this : *this; }

Decimal Decimal::Normalized() const {
  Decimal d = *this;
  while (d.scale_ > 0 && d.mantissa_ % 10 == 0) {
    d.mantissa_ /= 10;
    --d.scale_;
  }
  return d;
}

}  // namespace velk
