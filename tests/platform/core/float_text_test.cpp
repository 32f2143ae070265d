// The float text stand-ins write and read exactly what <charconv> does, so
// that a build without its float overloads dumps the same bytes.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/float_text.h"

namespace {

// The reference text. std::to_chars writes no terminating zero, so the string is built from the
// returned end pointer.
template <class T>
std::string standard(T v) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// Same shape as standard(), with the error code checked as well, since the text means nothing if
// the write failed.
template <class T>
std::string stand_in(T v) {
  char buf[64];
  auto r = hs::shortest_chars(buf, buf + sizeof buf, v);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

// Copies the bits instead of casting the pointer, which would break the aliasing rules. A float
// takes the low 32 bits and drops the rest.
template <class T>
T from_bits(uint64_t bits) {
  if constexpr (sizeof(T) == 4) {
    uint32_t b = uint32_t(bits);
    float f;
    std::memcpy(&f, &b, 4);
    return f;
  } else {
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  }
}

// The fixed seed gives the same values on each run, so the index in a failure message leads back
// to its value. Random bits spread over all exponents, which random numbers from a plain range
// would not.
template <class T>
void expect_same_text_over_random_bits(int count) {
  std::mt19937_64 bits(7);
  for (int i = 0; i < count; ++i) {
    const T v = from_bits<T>(bits());
    if (std::isnan(v)) continue;
    ASSERT_EQ(stand_in(v), standard(v)) << "bits " << i;
  }
}

TEST(FloatText, WritesWhatToCharsWrites) {
  const double doubles[] = {0.0, -0.0, 1.0, -1.5, 0.1, 1.0 / 3.0, 100.0, 1e21, 1e22, 123456789012345678.0, 1e-7,
                            5e-324, 1.7976931348623157e308, 0.0001, 0.00001, 1e15, 1e16, 4.05, 60.0,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  // Texts are compared, not values, so 0.0 and -0.0 count as different here although they are
  // equal as numbers.
  for (double d : doubles) EXPECT_EQ(stand_in(d), standard(d)) << d;
  const float floats[] = {0.0f, 1.0f, 0.1f, 16.666666f, 1e10f, 1e-10f, 3.4028235e38f, 1.4e-45f, 1234567.0f,
                          12345678.0f, 0.3f, -2.5f};
  for (float f : floats) EXPECT_EQ(stand_in(f), standard(f)) << f;
  expect_same_text_over_random_bits<float>(20000);
  expect_same_text_over_random_bits<double>(20000);
}

// Where parsing stops, the error and the value, as from_chars has them.
template <class T>
void expect_same_parse(const char* t) {
  const size_t n = std::strlen(t);
  T want = 42, got = 42;
  const auto a = std::from_chars(t, t + n, want);
  const auto b = hs::parse_chars(t, t + n, got);
  EXPECT_EQ(b.ptr - t, a.ptr - t) << t;
  EXPECT_EQ(b.ec, a.ec) << t;
  // The value is compared just when the parse succeeded, and NaN is left out because it never
  // equals itself.
  if (a.ec == std::errc() && !std::isnan(want)) {
    EXPECT_EQ(got, want) << t;
  }
}

TEST(FloatText, ReportsATooSmallBuffer) {
  char buf[4];
  // The text 0.125 needs five characters and the buffer has four, while 0.5 needs three and fits.
  EXPECT_EQ(hs::shortest_chars(buf, buf + sizeof buf, 0.125).ec, std::errc::value_too_large);
  EXPECT_EQ(hs::shortest_chars(buf, buf + sizeof buf, 0.5f).ec, std::errc());
}

TEST(FloatText, ReadsWhatFromCharsReads) {
  const char* texts[] = {"1.5",   "-0.25",  "10",   ".5",    "5.",      "1e5",   "1e",      "1e+",  "2.5E-3x",
                         "inf",   "-Infinity", "infx", "nan",  "nan(1)",  "",      "-",       "+1",   " 1",
                         "0x10",  "abc",    "1e400", "1.2.3", "007",   "3.4028236e38", "16.666666"};
  // Both types read each text because their ranges differ: 3.4028236e38 is an ordinary double but
  // rounds past the largest float.
  for (const char* t : texts) {
    expect_same_parse<double>(t);
    expect_same_parse<float>(t);
  }
  // Every written text reads back as its value.
  std::mt19937_64 bits(11);
  for (int i = 0; i < 5000; ++i) {
    const double v = from_bits<double>(bits());
    if (!std::isfinite(v)) continue;
    const std::string s = stand_in(v);
    double back = 0;
    ASSERT_EQ(hs::parse_chars(s.data(), s.data() + s.size(), back).ec, std::errc());
    ASSERT_EQ(back, v) << s;
  }
}

}  // namespace
