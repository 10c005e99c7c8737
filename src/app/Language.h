#pragma once

// The program's two languages. The window keeps its choice as a 16-bit number, 0 for German and
// 1 for English; everything that differs by language picks through this type.

#include <cstdint>
#include <string>

namespace zentavio {

enum class Language : std::int16_t { german = 0, english = 1 };

// The one of two things that belongs to `language`.
template <typename T>
constexpr T inLanguage(Language language, T german, T english)
{
    return language == Language::german ? german : english;
}

// The name of a resource kept once per language: the base name with "_D" or "_E".
inline std::string resourceName(Language language, const char* base)
{
    return std::string(base) + inLanguage(language, "_D", "_E");
}

// The language code the platform's own texts follow.
constexpr const char* languageCode(Language language)
{
    return inLanguage(language, "de", "en");
}

} // namespace zentavio
