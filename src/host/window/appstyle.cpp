// The application's style: the desktop's own, except that the icons of the
// overflow buttons (a menu bar too narrow for its items shows one) are made
// when first drawn. Qt makes the menu bar's at once from an image file, and
// reading it probes and loads every image format plugin installed, a few
// hundred kilobytes held for the program's life for an icon rarely shown.
#include "host/window/layer.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

namespace host {

namespace {

class DeferredIcon : public QIconEngine {
public:
    DeferredIcon(QStyle* style, QStyle::StandardPixmap which) : style(style), which(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().actualSize(size, mode, state);
    }
    QIconEngine* clone() const override { return new DeferredIcon(style, which); }

private:
    QIcon& made()
    {
        if (icon.isNull() && style)
            icon = style->standardIcon(which);
        return icon;
    }

    QPointer<QStyle> style;
    QStyle::StandardPixmap which;
    QIcon icon;
};

class ApplicationStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new DeferredIcon(baseStyle(), which));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

void installApplicationStyle()
{
    QApplication::setStyle(new ApplicationStyle(QStyleFactory::create(QApplication::style()->name())));
}

} // namespace host
