#pragma once

// A contact sheet of the pictures as the program shows them, read back from the files under
// `root` with the program's own decoders and drawn with its system font.

#include <QString>

namespace zentavio::resgen {

// Returns false (and says why on stderr) when a picture is missing or does not decode.
bool writePreview(const QString& root, const QString& pngFile, int zoom);

} // namespace zentavio::resgen
