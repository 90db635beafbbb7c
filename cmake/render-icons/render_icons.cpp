// render_icons OUT_DIR SIDES SVG...
// Writes OUT_DIR/N-SIDE.png for each SVG (named N-whatever.svg) and each side
// in the comma-separated SIDES, drawn the way the program draws its SVGs.
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: render_icons OUT_DIR SIDES SVG...\n");
        return 2;
    }
    const QString out = args[1];
    QList<int> sides;
    for (const QString& s : args[2].split(',')) sides.append(s.toInt());
    for (qsizetype i = 3; i < args.size(); ++i) {
        QSvgRenderer renderer(args[i]);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "render_icons: cannot read %s\n", qPrintable(args[i]));
            return 1;
        }
        const QString number = QFileInfo(args[i]).fileName().section('-', 0, 0);
        for (const int side : sides) {
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                renderer.render(&painter);
            }
            const QString file = QStringLiteral("%1/%2-%3.png").arg(out, number).arg(side);
            if (!image.save(file, "PNG")) {
                std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    return 0;
}
