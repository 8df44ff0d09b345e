/*
 * Paints the program's pictures at run time with a QPainter into a fresh pixmap each time. The
 * emblem and the icons come from SVG resources, the banner from an SVG or a fallback gradient, and
 * the splash from a gradient, text and the emblem. The text comes from Credits, and the fixed
 * sizes from SplashSize and BannerSize. ScaledPicture shows one such pixmap centred, shrinking it
 * to fit but never enlarging it.
 */
#include "pictures.h"

#include "credits.h"

#include <QLinearGradient>
#include <QPainter>
#include <QSvgRenderer>

namespace Pictures {

namespace {

// A new renderer loads the resource on every call and stretches it over the target.
void renderSvg(QPainter &painter, const QString &resource, const QRectF &target)
{
    QSvgRenderer renderer(resource);
    renderer.render(&painter, target);
}

QFont sansFont(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

QPixmap emblem(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderSvg(painter, QStringLiteral(":/shell/images/emblem.svg"), QRectF(QPointF(0, 0), size));
    return pixmap;
}

QIcon icon(const QString &name, int size)
{
    QIcon result;
    // Draws the icon at 1x and 2x. With its device pixel ratio set, the 2x pixmap has the same
    // logical size, so for size 16 the icon holds 16×16 and 32×32 pixmaps and high-density screens
    // get the sharper one.
    for (const int scale : {1, 2}) {
        QPixmap pixmap(size * scale, size * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderSvg(painter, QStringLiteral(":/shell/images/%1.svg").arg(name),
                  QRectF(pixmap.rect()));
        // The painter must be done with the pixmap before the pixmap is retagged and copied into
        // the icon.
        painter.end();
        pixmap.setDevicePixelRatio(scale);
        result.addPixmap(pixmap);
    }
    return result;
}

QPixmap banner()
{
    QPixmap pixmap(BannerSize);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect area(QPoint(0, 0), BannerSize);
    QSvgRenderer background(QStringLiteral(":/shell/images/banner.svg"));
    // Without a usable banner.svg, the banner falls back to a left-to-right gradient with the
    // emblem in a 90-pixel square at its left.
    if (background.isValid()) {
        background.render(&painter, QRectF(area));
    } else {
        QLinearGradient sky(area.topLeft(), area.topRight());
        sky.setColorAt(0.0, QColor(246, 255, 229));
        sky.setColorAt(1.0, QColor(194, 215, 248));
        painter.fillRect(area, sky);
        renderSvg(painter, QStringLiteral(":/shell/images/emblem.svg"), QRectF(14, 10, 90, 90));
    }
    // With BannerSize 510×110 the text box is (124, 8, 376, 94): right of the emblem and 10 pixels
    // from the right edge. The three lines below share this box, aligned to its top, middle and
    // bottom.
    const QRect text(124, 8, area.width() - 134, area.height() - 16);
    painter.setPen(QColor(40, 40, 60));
    painter.setFont(sansFont(15));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Witamy w programie"));
    painter.setPen(QColor(31, 70, 168));
    painter.setFont(sansFont(40, true));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, Credits::productTitle());
    painter.setPen(QColor(40, 40, 60));
    painter.setFont(sansFont(12));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("Przygotowanie do egzaminu kwalifikacyjnego\n"
                                    "na stanowiska dozoru i eksploatacji"));
    return pixmap;
}

QPixmap splash()
{
    QPixmap pixmap(SplashSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRect area(QPoint(0, 0), SplashSize);
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0.0, QColor(246, 255, 229));
    sky.setColorAt(0.55, QColor(255, 255, 255));
    sky.setColorAt(1.0, QColor(205, 218, 250));
    // Fills the whole area, so the pixmap needs no clearing first.
    painter.fillRect(area, sky);
    painter.setPen(QPen(QColor(131, 162, 243), 2));
    // A 2-pixel pen is centred on the rectangle's edge; shrinking the rectangle keeps the whole
    // stroke inside the pixmap.
    painter.drawRect(area.adjusted(1, 1, -2, -2));

    painter.setFont(sansFont(64, true));
    painter.setPen(QColor(31, 70, 168));
    painter.drawText(QRect(0, 22, area.width(), 80), Qt::AlignCenter, Credits::productTitle());

    painter.setFont(sansFont(16));
    painter.setPen(QColor(60, 60, 70));
    painter.drawText(QRect(0, 100, area.width(), 26), Qt::AlignCenter,
                     QStringLiteral("Przygotowanie do egzaminu kwalifikacyjnego E i D"));

    // Centred horizontally: with a width of 638 the emblem spans x 194 to 444 and y 140 to 390.
    renderSvg(painter, QStringLiteral(":/shell/images/emblem.svg"),
              QRectF((area.width() - 250) / 2.0, 140, 250, 250));

    painter.setFont(sansFont(12));
    painter.setPen(QColor(50, 50, 60));
    // Each credit box takes half the width less an 18-pixel margin and ends 16 pixels above the
    // bottom; for 638×527 both are 301×76 and start at y 435.
    const QRect bottomLeft(18, area.height() - 92, area.width() / 2 - 18, 76);
    painter.drawText(bottomLeft, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
                     QStringLiteral("Wydawca:\n") + Credits::publisher());
    const QRect bottomRight(area.width() / 2, area.height() - 92, area.width() / 2 - 18, 76);
    painter.drawText(bottomRight, Qt::AlignRight | Qt::AlignBottom | Qt::TextWordWrap,
                     QStringLiteral("Treść: ") + Credits::contentAuthor()
                         + QStringLiteral("\nProgram: ") + Credits::maker());
    return pixmap;
}

ScaledPicture::ScaledPicture(const QPixmap &pixmap, QWidget *parent)
    : QWidget(parent), m_pixmap(pixmap)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QRect ScaledPicture::pictureRect() const
{
    QSize size = m_pixmap.size();
    // Only a picture larger than the widget is scaled; a smaller one keeps its own size. For
    // 638×527 in a 400×400 widget the size becomes 400×330, placed at (0, 35).
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void ScaledPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Gives filtered rather than blocky results when the pixmap is drawn smaller than its own
    // size.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(pictureRect(), m_pixmap);
}

} // namespace Pictures
