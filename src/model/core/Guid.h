#pragma once
#include <string>

namespace velk {
// A new random identifier written as 32 lower-case hexadecimal digits, no dashes or braces.
// Random version-4 layout, bytes from the kernel's random source (getrandom).
std::string NewGuid();
// True for exactly 32 lower-case hexadecimal digits.
bool IsGuidText(const std::string& text);
}  // namespace velk
