#include "ui/launcher/launcher_icons.h"

#include <cmath>

#include <QByteArray>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace kirvo::resources {
extern const unsigned char kIcon101[], kIcon102[], kIcon103[], kIcon104[], kIcon105[], kIcon106[], kIcon107[],
    kIcon108[];
extern const unsigned long kIcon101_size, kIcon102_size, kIcon103_size, kIcon104_size, kIcon105_size,
    kIcon106_size, kIcon107_size, kIcon108_size;
}  // namespace kirvo::resources

namespace kirvo {
namespace {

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
    QIcon icon;
    for (const int pixels : {16, 24, 32, 48, 64, 128, 256}) {
        const QPixmap pixmap = render(1, pixels, 1.0);
        if (!pixmap.isNull()) icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace kirvo
