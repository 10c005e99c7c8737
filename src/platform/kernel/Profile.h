#pragma once

// The profile of the windowing system: GetProfileString on WIN.INI. The file is the one the
// environment variable WININI names, else $XDG_CONFIG_HOME/zentavio/win.ini (~/.config when unset).
// Without such a file the POSIX locale stands for the country setting in section "intl": a German
// locale answers sLanguage "deu", another language a three-letter code of its own, and the C or
// POSIX locale, or none, leaves the key missing.

#include <string>
#include <string_view>

namespace zentavio::platform {

// The value of `key` in `section` (names compare without regard to case), or `fallback` when
// there is none; at most maxCharacters characters. Only the first MiB of the file is read, and
// only a regular file: anything else counts as no file, with a line on standard error.
std::string getProfileString(std::string_view section, std::string_view key, std::string_view fallback,
                             int maxCharacters);

// The file read, for messages and tests.
std::string profilePath();

} // namespace zentavio::platform
