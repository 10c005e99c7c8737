// Makes the program's pictures and its system font and writes them into the source tree:
//   zentavio_resgen [ROOT]                     rewrites the generated files under ROOT (the
//                                              resource pictures, the font, the theme's icons)
//   zentavio_resgen --preview PNG [ROOT]       draws the committed files as the program shows them

#include "ButtonArt.h"
#include "FontMaker.h"
#include "IconArt.h"
#include "Preview.h"
#include "SplashArt.h"
#include "ThemeIcons.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const QString fontDirectory = "/usr/share/fonts/truetype/dejavu/";

// Writes the file only when its content changes, so the build redoes no more than it must.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.readAll() == content)
        return true;
    file.close();
    if (content.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) {
        std::fprintf(stderr, "resgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("resgen: wrote %s\n", qPrintable(path));
    return true;
}

QByteArray bytes(const std::vector<std::uint8_t>& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

int generate(const QString& root)
{
    using namespace zentavio;
    const QString bitmaps = root + "/src/resources/bitmaps/";
    bool ok = true;

    const resgen::BitmapFont font = resgen::makeSystemFont(fontDirectory + "DejaVuSans-Bold.ttf");
    if (font.glyphs.empty()) {
        std::fprintf(stderr, "resgen: cannot load %sDejaVuSans-Bold.ttf (Debian package fonts-dejavu-core)\n", qPrintable(fontDirectory));
        return 1;
    }
    const std::string source = resgen::systemFontSource(font);
    ok &= writeFile(root + "/src/platform/gdi/SystemFontData.cpp", QByteArray(source.data(), static_cast<qsizetype>(source.size())));

    for (const auto& button : resgen::makeButtons())
        ok &= writeFile(bitmaps + QString::fromStdString(button.name) + ".bmp", bytes(platform::encodeBmpIndexed(button.canvas.image(4, resgen::vgaPalette()))));
    ok &= writeFile(bitmaps + "ZENTAVIO.bmp", bytes(platform::encodeBmpIndexed(resgen::makeSplash(fontDirectory))));
    ok &= writeFile(bitmaps + "ZENTAVIOICO.ico", bytes(platform::encodeIcon(resgen::makeIcon(), false)));
    const platform::IndexedImage cursor = resgen::makeCursor();
    ok &= writeFile(bitmaps + "POINTINGHAND.cur", bytes(platform::encodeIcon({&cursor, 1}, true)));
    for (const resgen::ThemeIcon& icon : resgen::makeThemeIcons()) {
        const QString folder = root + QString("/data/icons/hicolor/%1x%1/apps").arg(icon.size);
        ok &= QDir().mkpath(folder) && writeFile(folder + "/zentavio.png", icon.png);
    }
    const QString scalable = root + "/data/icons/hicolor/scalable/apps";
    ok &= QDir().mkpath(scalable) && writeFile(scalable + "/zentavio.svg", resgen::makeScalableIcon());
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The generator draws off screen; it needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString preview;
    if (!args.isEmpty() && args.first() == "--preview") {
        if (args.size() < 2) {
            std::fprintf(stderr, "usage: zentavio_resgen [--preview PNG] [ROOT]\n");
            return 2;
        }
        preview = args.at(1);
        args = args.mid(2);
    }
    const QString root = args.isEmpty() ? QString(".") : args.first();
    if (!preview.isEmpty())
        return zentavio::resgen::writePreview(root, preview, 2) ? 0 : 1;
    return generate(root);
}
