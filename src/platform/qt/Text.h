#pragma once

// Text between the program's UTF-8 strings and Qt's strings, with the conventions of the
// program's resources: '&' marks a mnemonic and "&&" stands for an ampersand.

#include <QFontMetrics>
#include <QString>

#include <string>
#include <string_view>

namespace zentavio::platform {

QString toQString(std::string_view utf8);
std::string toUtf8(const QString& text);
// The text as shown without mnemonics: "&&" becomes '&', any other '&' disappears.
QString withoutMnemonics(const QString& text);
// The text with every '&' doubled, for widgets that would otherwise read them as mnemonics.
QString withLiteralAmpersands(const QString& text);
// A path shortened to `width` pixels: the beginning, "…" and the last part after the final '/'
// whole; only a last part that does not fit by itself is shortened in its middle.
QString elidedPath(const QString& path, const QFontMetrics& metrics, int width);
// A window title for Qt, which reads "[*]" as the placeholder of its modified mark.
QString windowTitleText(std::string_view utf8);

} // namespace zentavio::platform
