#include "ui/launcher/launcher_icons.h"

#include <cmath>
#include <initializer_list>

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
class ImageSource {
public:
    explicit ImageSource(int image) : image_(image) {}

    QPixmap draw(int pixels, qreal ratio) const {
        const int side = static_cast<int>(std::ceil(pixels * ratio));
        constexpr int kLargest = 256;
        for (int drawn = side; drawn <= kLargest; ++drawn) {
            const QString name = QStringLiteral(":/kirvo-icons/%1-%2.png").arg(100 + image_).arg(drawn);
            if (!QFile::exists(name)) continue;
            QPixmap pixmap(name);
            if (pixmap.isNull()) return {};
            if (drawn != side) pixmap = pixmap.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            pixmap.setDevicePixelRatio(ratio);
            return pixmap;
        }
        return {};
    }

private:
    int image_;
};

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

// One image, read once and drawn at every side asked for; each drawing a
// null pixmap when its SVG cannot be read.
class ImageSource {
public:
    explicit ImageSource(int image)
        : renderer_(QByteArray::fromRawData(reinterpret_cast<const char*>(kImages[image - 1].bytes),
                                            static_cast<qsizetype>(kImages[image - 1].size))) {}

    // The image on a square of pixels x pixels at a device pixel ratio.
    QPixmap draw(int pixels, qreal ratio) {
        if (!renderer_.isValid()) return {};
        const int side = static_cast<int>(std::ceil(pixels * ratio));
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer_.render(&painter);
        }
        pixmap.setDevicePixelRatio(ratio);
        return pixmap;
    }

private:
    QSvgRenderer renderer_;
};

#endif

void addSides(QIcon& icon, ImageSource& source, std::initializer_list<int> sides) {
    for (const int pixels : sides) {
        const QPixmap pixmap = source.draw(pixels, 1.0);
        if (!pixmap.isNull()) icon.addPixmap(pixmap);
    }
}

}  // namespace

QIcon launcherImage(int image, int pixels, const QList<qreal>& devicePixelRatios) {
    QIcon icon;
    if (image < 1 || image > kLauncherImages || pixels < 1) return icon;
    ImageSource source(image);
    for (const qreal ratio : devicePixelRatios) {
        const QPixmap pixmap = source.draw(pixels, ratio);
        if (!pixmap.isNull()) icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon programIcon(ProgramIconSides sides) {
    // Every window, the tray and the About window show this icon: it is drawn
    // once per application and shared (QIcon is implicitly shared), its
    // large sides only when first asked for. The pixmaps go with the
    // application, which they need.
    static QIcon icon;
    static bool large = false;
    if (icon.isNull()) {
        ImageSource source(1);
        addSides(icon, source, {16, 24, 32});
        qAddPostRoutine([] {
            icon = QIcon();
            large = false;
        });
    }
    if (sides == ProgramIconSides::All && !large) {
        large = true;
        ImageSource source(1);
        addSides(icon, source, {48, 64, 128, 256});
    }
    return icon;
}

}  // namespace kirvo
