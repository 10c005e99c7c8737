/*
 * Carries text between UTF-8 and QString, and prepares labels, window titles and paths for
 * display.
 */
#include "platform/qt/Text.h"

namespace zentavio::platform {

QString toQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string toUtf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString withoutMnemonics(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Pairs are taken from the left: "a&&&b" gives "a&b", the third '&' being dropped as a
        // mnemonic mark. A single '&' at the end goes too.
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                shown += u'&';
                ++i;
            }
            continue;
        }
        shown += text[i];
    }
    return shown;
}

QString withLiteralAmpersands(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'&', QStringLiteral("&&"));
    return escaped;
}

QString elidedPath(const QString& path, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const QString ellipsis(QChar(0x2026));
    const qsizetype slash = path.lastIndexOf(u'/');
    // With no slash, or only a leading one, there are no folders to shorten, and the whole path is
    // elided in its middle.
    if (slash > 0) {
        const QString tail = ellipsis + path.mid(slash);
        // The longest beginning of the folders that fits beside the last part.
        const int room = width - metrics.horizontalAdvance(tail);
        if (room >= 0) {
            qsizetype kept = 0;
            // The tail already holds the slash, so the beginning stops short of it. When no
            // character fits, kept stays 0 and the result is the ellipsis and the last part.
            while (kept < slash && metrics.horizontalAdvance(path.left(kept + 1)) <= room)
                ++kept;
            return path.left(kept) + tail;
        }
    }
    return metrics.elidedText(path, Qt::ElideMiddle, width);
}

QString windowTitleText(std::string_view utf8)
{
    // Qt shows a doubled placeholder as one literal "[*]".
    QString title = toQString(utf8);
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return title;
}

} // namespace zentavio::platform
