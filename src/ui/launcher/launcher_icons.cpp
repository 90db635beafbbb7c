#include "ui/launcher/launcher_icons.h"

#include <cmath>

#include <QCoreApplication>
#include <QPixmap>
#ifdef KIRVO_PNG_ICONS
#include <QFile>
#include <QString>
#else
#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>
#endif

#ifndef KIRVO_PNG_ICONS
namespace kirvo::resources {
extern const unsigned char kIcon101[], kIcon102[], kIcon103[], kIcon104[], kIcon105[], kIcon106[], kIcon107[],
    kIcon108[];
extern const unsigned long kIcon101_size, kIcon102_size, kIcon103_size, kIcon104_size, kIcon105_size,
    kIcon106_size, kIcon107_size, kIcon108_size;
}  // namespace kirvo::resources
#endif

namespace kirvo {
namespace {

#ifdef KIRVO_PNG_ICONS

// Without an SVG renderer the build embeds each image drawn at the sides a
// toolbar can ask for; a side between them is scaled down from the next
// larger one, so it stays sharp.
QPixmap render(int image, int pixels, qreal ratio) {
    const int side = static_cast<int>(std::ceil(pixels * ratio));
    constexpr int kLargest = 256;
    for (int drawn = side; drawn <= kLargest; ++drawn) {
        const QString name = QStringLiteral(":/kirvo-icons/%1-%2.png").arg(100 + image).arg(drawn);
        if (!QFile::exists(name)) continue;
        QPixmap pixmap(name);
        if (pixmap.isNull()) return {};
        if (drawn != side) pixmap = pixmap.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
        return pixmap;
    }
    return {};
}

#else

struct EmbeddedSvg {
    const unsigned char* bytes;
    const unsigned long& size;
};

// Image n is icon resource 100 + n.
const EmbeddedSvg kImages[kLauncherImages] = {
    {resources::kIcon101, resources::kIcon101_size}, {resources::kIcon102, resources::kIcon102_size},
    {resources::kIcon103, resources::kIcon103_size}, {resources::kIcon104, resources::kIcon104_size},
    {resources::kIcon105, resources::kIcon105_size}, {resources::kIcon106, resources::kIcon106_size},
    {resources::kIcon107, resources::kIcon107_size}, {resources::kIcon108, resources::kIcon108_size},
};

// The image drawn on a square of pixels x pixels at a device pixel ratio; a
// null pixmap when its SVG cannot be read.
QPixmap render(int image, int pixels, qreal ratio) {
    const EmbeddedSvg& svg = kImages[image - 1];
    QSvgRenderer renderer(QByteArray::fromRawData(reinterpret_cast<const char*>(svg.bytes),
                                                  static_cast<qsizetype>(svg.size)));
    if (!renderer.isValid()) return {};
    const int side = static_cast<int>(std::ceil(pixels * ratio));
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

#endif

}  // namespace

QIcon launcherImage(int image, int pixels, const QList<qreal>& devicePixelRatios) {
    QIcon icon;
    if (image < 1 || image > kLauncherImages || pixels < 1) return icon;
    for (const qreal ratio : devicePixelRatios) {
        const QPixmap pixmap = render(image, pixels, ratio);
        if (!pixmap.isNull()) icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon programIcon() {
    // Every window, the tray and the About window show this icon: it is drawn
    // once per application and shared (QIcon is implicitly shared). The
    // pixmaps go with the application, which they need.
    static QIcon icon;
    if (icon.isNull()) {
        for (const int pixels : {16, 24, 32, 48, 64, 128, 256}) {
            const QPixmap pixmap = render(1, pixels, 1.0);
            if (!pixmap.isNull()) icon.addPixmap(pixmap);
        }
        qAddPostRoutine([] { icon = QIcon(); });
    }
    return icon;
}

}  // namespace kirvo
