// render_icons OUT_DIR SIDES SVG...
// Writes OUT_DIR/N-SIDE.png for each SVG (named N-whatever.svg) and each side
// in the comma-separated SIDES, drawn the way the program draws its SVGs, and
// OUT_DIR/program.ico: the first SVG at the sizes of a program's icon.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <cstdio>

namespace {

QImage draw(QSvgRenderer& renderer, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with uninitialised pixels, so without this fill garbage would show
    // wherever the SVG paints nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return image;
}

// Appends the lowest byte first whatever the host's own order: the value 32 in two bytes becomes
// 20 00 in hex.
void putLe(QByteArray& bytes, quint32 value, int size) {
    for (int i = 0; i < size; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

// An icon file whose images are PNG, which Windows reads since Vista.
bool writeIco(QSvgRenderer& renderer, const QString& file) {
    // The directory entries and the image data below both follow this order, which is what keeps
    // each offset with its own PNG.
    const QList<int> sides = {16, 24, 32, 48, 64, 128, 256};
    QList<QByteArray> pngs;
    for (const int side : sides) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!draw(renderer, side).save(&buffer, "PNG")) return false;
        pngs.append(png);
    }
    QByteArray ico;
    putLe(ico, 0, 2);  // reserved
    putLe(ico, 1, 2);  // an icon
    putLe(ico, static_cast<quint32>(sides.size()), 2);
    // The image data starts after the 6-byte header and one 16-byte entry per side: with seven
    // sides the first PNG lies at 6 + 112 = 118.
    quint32 offset = 6 + 16 * static_cast<quint32>(sides.size());
    for (qsizetype i = 0; i < sides.size(); ++i) {
        putLe(ico, sides[i] >= 256 ? 0 : static_cast<quint32>(sides[i]), 1);  // 0 stands for 256
        putLe(ico, sides[i] >= 256 ? 0 : static_cast<quint32>(sides[i]), 1);
        putLe(ico, 0, 1);   // no palette
        putLe(ico, 0, 1);   // reserved
        putLe(ico, 1, 2);   // planes
        putLe(ico, 32, 2);  // bits per pixel
        putLe(ico, static_cast<quint32>(pngs[i].size()), 4);
        putLe(ico, offset, 4);
        offset += static_cast<quint32>(pngs[i].size());
    }
    for (const QByteArray& png : pngs) ico.append(png);
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(ico) == ico.size();
}

}  // namespace

int main(int argc, char** argv) {
    // Qt reads this when the application object is built, so it has to be set first; it lets the
    // tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: render_icons OUT_DIR SIDES SVG...\n");
        return 2;
    }
    const QString out = args[1];
    QList<int> sides;
    // Text that is no number becomes side 0, whose null image fails to save below and ends the run
    // with 1.
    for (const QString& s : args[2].split(',')) sides.append(s.toInt());
    for (qsizetype i = 3; i < args.size(); ++i) {
        QSvgRenderer renderer(args[i]);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "render_icons: cannot read %s\n", qPrintable(args[i]));
            return 1;
        }
        // The part before the first dash: "3-open.svg" gives "3", and side 16 then goes to
        // "3-16.png". A name without a dash is taken whole, extension included.
        const QString number = QFileInfo(args[i]).fileName().section('-', 0, 0);
        if (i == 3 && !writeIco(renderer, out + "/program.ico")) {
            std::fprintf(stderr, "render_icons: cannot write %s/program.ico\n", qPrintable(out));
            return 1;
        }
        for (const int side : sides) {
            const QImage image = draw(renderer, side);
            const QString file = QStringLiteral("%1/%2-%3.png").arg(out, number).arg(side);
            if (!image.save(file, "PNG")) {
                std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    return 0;
}
