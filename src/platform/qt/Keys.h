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
// The characters a key press types, in order, from the text of its Qt event.
std::vector<char32_t> typedCharacters(const QString& text);

} // namespace zentavio::platform
