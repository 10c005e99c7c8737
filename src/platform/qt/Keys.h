#pragma once

// Keys as the program sees them: the windowing system's virtual-key numbers for wmKeyDown and
// wmKeyUp, and the characters a key types for wmChar.

#include <Qt>
#include <QString>

#include <optional>
#include <vector>

namespace zentavio::platform {

// The virtual key of a Qt key; nullopt for a key that has none.
std::optional<unsigned> virtualKey(int qtKey, Qt::KeyboardModifiers modifiers);
// The characters a key press types, in order, from the text, key and modifiers of its Qt event.
// Ctrl with a letter types the letter's control character (Ctrl+O 0x0F), whatever text the
// windowing system gives the press.
std::vector<char32_t> typedCharacters(const QString& text, int qtKey, Qt::KeyboardModifiers modifiers);

} // namespace zentavio::platform
