#pragma once
// en-US text rules in one place, independent of the machine's locale: the "current culture"
// of sorting, case mapping and number texts.
#include <string>
#include <string_view>

namespace velk::Culture {
// Case mapping of UTF-8 text: ASCII, Latin-1 Supplement, Latin Extended-A, Greek and Cyrillic
// letters; other characters unchanged.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
// Case-insensitive equality under the same mapping.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Linguistic comparison as the en-US culture sorts: first by letters without regard to case
// or accents (digits before letters, punctuation and symbols before digits), then accents,
// then lower case before upper case, then ordinal. Returns <0, 0, >0.
int Compare(std::string_view a, std::string_view b);
inline bool Less(std::string_view a, std::string_view b) { return Compare(a, b) < 0; }
// ASCII white space trim, as the server's platform trims (also NBSP and the other Unicode spaces).
std::string_view Trim(std::string_view text);
std::string TrimCopy(std::string_view text);
bool IsWhiteSpace(std::string_view text);  // empty or only white space
}  // namespace velk::Culture
