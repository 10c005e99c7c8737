/*
 * Looks up one setting in an INI-style text file whose place comes from the environment. The file
 * is read whole on each call and scanned line by line, with names compared without regard to ASCII
 * case, and the value is shortened to the caller's limit. If the file cannot be read, one
 * particular key, the language, is answered from the POSIX locale variables; other keys get the
 * caller's fallback. No state is kept between calls, so a changed file or variable takes effect at
 * the next lookup.
 */
#include "platform/kernel/Profile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/kernel/FileAccess.h"

namespace zentavio::platform {
namespace {

// Far more than any profile holds.
constexpr std::uint64_t maxProfileBytes = std::uint64_t{1} << 20;

// Changes ASCII letters only, whatever the C locale, so the bytes of UTF-8 characters pass through
// untouched.
std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

// Strips blanks first and then one matching pair of quotes, so blanks inside the quotes survive.
// The size test keeps a lone quote character from being taken for a pair.
std::string trim(std::string_view text)
{
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos)
        return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    std::string out(text.substr(begin, end - begin + 1));
    if (out.size() >= 2 && (out.front() == '"' || out.front() == '\'') && out.back() == out.front())
        out = out.substr(1, out.size() - 2);
    return out;
}

// Counts UTF-8 characters, not bytes: continuation bytes (10xxxxxx) are passed over, so a cut
// never splits a character. For "né!" and a limit of 2 it stops at byte 3 and returns "né".
std::string cut(const std::string& text, int maxCharacters)
{
    int characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (characters == maxCharacters)
                return text.substr(0, i);
            ++characters;
        }
    }
    return text;
}

bool isPlainLocale(const std::string& locale)
{
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
}

// The country setting's language from the POSIX locale: the variables that decide the language
// of messages, in their order of precedence. As for messages, LANGUAGE (a list of languages by
// preference) comes first, except where the locale is the plain C locale.
std::optional<std::string> localeLanguage()
{
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset. The first one with a value decides, even if it names
        // the plain locale.
        if (value && *value) {
            locale = value;
            break;
        }
    }
    // Without a value here the caller uses its own fallback.
    if (isPlainLocale(locale))
        return std::nullopt;
    if (const char* preferred = std::getenv("LANGUAGE")) {
        std::string_view list = preferred;
        // Takes the first entry that is not empty or plain: "C:de_AT:fr" gives "de_AT". If there
        // is none, the locale found above stands.
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            const std::string entry(list.substr(0, colon));
            list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
            if (!isPlainLocale(entry)) {
                locale = entry;
                break;
            }
        }
    }
    // "de_AT.UTF-8" splits into "de" and "at". The territory is used only to tell British from
    // other English.
    const std::string language = lower(locale.substr(0, locale.find_first_of("_.@")));
    const std::string territory =
        locale.find('_') != std::string::npos ? lower(locale.substr(locale.find('_') + 1, 2)) : std::string{};
    struct Code {
        const char* language;
        const char* code;
    };
    static const Code codes[] = {{"de", "deu"}, {"fr", "fra"}, {"it", "ita"}, {"es", "esp"}, {"nl", "nld"},
                                 {"sv", "sve"}, {"da", "dan"}, {"fi", "fin"}, {"nb", "nor"}, {"no", "nor"},
                                 {"pt", "ptg"}, {"pl", "plk"}, {"cs", "csy"}, {"hu", "hun"}, {"ru", "rus"},
                                 {"ja", "jpn"}, {"tr", "trk"}, {"el", "ell"}};
    if (language == "en")
        return territory == "gb" ? std::string("eng") : std::string("enu");
    for (const Code& c : codes)
        if (language == c.language)
            return std::string(c.code);
    // Another language: its two letters and an x.
    return language.size() >= 2 ? language.substr(0, 2) + "x" : std::string("enu");
}

} // namespace

// The first variable that is set and not empty wins. WININI names the file itself, the other two
// only a directory above it; with none of them the path is relative to the working directory.
std::string profilePath()
{
    if (const char* path = std::getenv("WININI"); path && *path)
        return path;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/zentavio/win.ini";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/zentavio/win.ini";
    return "./zentavio/win.ini";
}

std::string getProfileString(std::string_view section, std::string_view key, std::string_view fallback,
                             int maxCharacters)
{
    // A profile is a few lines; the bound keeps a huge file from filling memory, and only a
    // regular file is read at all (a named pipe would wait, /dev/zero would never end).
    const std::string path = profilePath();
    std::vector<std::uint8_t> bytes;
    int error = 0;
    if (!readRegularFile(path, maxProfileBytes, bytes, error)) {
        // No profile is usual; one that is there but cannot be read is worth a word.
        if (error != ENOENT)
            std::fprintf(stderr, "zentavio: %s: %s; the language follows the locale\n", path.c_str(),
                         fileErrorText(error).c_str());
        // Reached only when the file could not be read. A readable profile that lacks this key
        // gives the fallback, not the locale's language.
        if (lower(section) == "intl" && lower(key) == "slanguage")
            if (std::optional<std::string> language = localeLanguage())
                return cut(*language, maxCharacters);
        return cut(std::string(fallback), maxCharacters);
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string wantedSection = lower(section);
    const std::string wantedKey = lower(key);
    // Entries before the first section header are never matched.
    bool inSection = false;
    for (std::size_t at = 0; at < text.size();) {
        // A last line without a newline ends at the text's size, and the step past it then ends
        // the loop. The carriage return of a CRLF line goes with the trimming.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string t = trim(text.substr(at, end - at));
        at = end + 1;
        if (t.empty() || t[0] == ';')
            continue;
        if (t.front() == '[') {
            const auto close = t.find(']');
            // A header without a closing bracket ends the current section. Text after the bracket
            // is ignored, and a section that appears twice is searched both times.
            inSection = close != std::string::npos && lower(trim(t.substr(1, close - 1))) == wantedSection;
            continue;
        }
        if (!inSection)
            continue;
        const auto equals = t.find('=');
        if (equals == std::string::npos)
            continue;
        // The first match wins. The line is split at its first equals sign, so a value may contain
        // more of them, and a key with nothing after the sign gives an empty string, not the
        // fallback.
        if (lower(trim(t.substr(0, equals))) == wantedKey)
            return cut(trim(t.substr(equals + 1)), maxCharacters);
    }
    return cut(std::string(fallback), maxCharacters);
}

} // namespace zentavio::platform
