/*
 * Checks Windows-1252 to UTF-8 conversion in both directions and a round trip of every byte from 1
 * to 255. It also checks that Utf8ToCp1252 returns an empty optional for text with no single-byte
 * form or with malformed UTF-8.
 */
#include <gtest/gtest.h>

#include "model/cp1252.h"

TEST(Cp1252, ConvertsBothWaysAtTheWindowBoundary) {
  EXPECT_EQ(Cp1252ToUtf8("festivit\xE0"), "festività");
  EXPECT_EQ(Cp1252ToUtf8("\x80 \x9C"), "€ œ");
  EXPECT_EQ(Utf8ToCp1252("festività €"), std::string("festivit\xE0 \x80"));
  std::string tutti;
  for (int b = 1; b < 256; ++b) tutti += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(tutti)), tutti);
}

TEST(Cp1252, RefusesCharactersWithoutASingleByteForm) {
  EXPECT_FALSE(Utf8ToCp1252("漢字").has_value());
  EXPECT_FALSE(Utf8ToCp1252("\xC3").has_value()) << "truncated UTF-8";
  EXPECT_FALSE(Utf8ToCp1252("\xFF").has_value());
}
