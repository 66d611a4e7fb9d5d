// Message boxes: a QMessageBox with the buttons and icon the style asks for,
// run modally in its own loop (posted messages keep being dispatched). A Help
// button, when asked for, stays in the box and shows the help panel the help
// table gives for the box's window id, as F1 in the box does.
// Esc answers Cancel where the box has a Cancel button and nothing otherwise,
// except in a box with OK alone, where it answers OK.
#include "host/window/layer.h"
#include "host/window/testseam.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace host {

namespace {

constexpr ULONG buttonMask = 0x000F;
constexpr ULONG iconMask = 0x00F0;

struct Answer {
    QMessageBox::StandardButton button;
    ULONG mbid;
};

constexpr Answer answers[] = {
    {QMessageBox::Ok, MBID_OK},
    {QMessageBox::Cancel, MBID_CANCEL},
    {QMessageBox::Yes, MBID_YES},
    {QMessageBox::No, MBID_NO},
};

QMessageBox::StandardButtons buttonsOf(ULONG style)
{
    switch (style & buttonMask) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon iconOf(ULONG style)
{
    switch (style & iconMask) {
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    case MB_ICONHAND:
        return QMessageBox::Critical;
    default:
        return QMessageBox::NoIcon;
    }
}

// Keeps Esc from answering a box that has no Cancel button.
class EscapeFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        return (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    }
};

} // namespace

} // namespace host

using namespace host;

ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle)
{
    ULONG scripted;
    if (testseam::answersMessageBox(pszText, flStyle, idWindow, &scripted))
        return scripted;
    if (!qApp) {
        fail(PMERR_NO_APPLICATION);
        return MBID_ERROR;
    }
    Window* owner = find(hwndOwner);
    QWidget* parent = owner && owner->widget ? owner->widget->window() : nullptr;
    QMessageBox box(iconOf(flStyle), fromBytes(pszCaption ? pszCaption : ""), fromBytes(pszText ? pszText : ""),
                    buttonsOf(flStyle), parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.setProperty(messageBoxHelpId, uint(idWindow));
    if (flStyle & MB_HELP) {
        QPushButton* help = box.addButton(QMessageBox::Help);
        // Cut the box's own handling, which would close it.
        QObject::disconnect(help, &QAbstractButton::clicked, nullptr, nullptr);
        QObject::connect(help, &QAbstractButton::clicked, [hwndOwner, idWindow] { showWindowHelp(hwndOwner, idWindow); });
    }
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel))
        box.setEscapeButton(cancel);
    else if (QAbstractButton* ok = box.button(QMessageBox::Ok))
        box.setEscapeButton(ok);
    else
        box.installEventFilter(new EscapeFilter(&box));
    testseam::modalStarting(&box, 0);
    box.exec();
    QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (const Answer& answer : answers)
        if (answer.button == clicked)
            return answer.mbid;
    return MBID_ERROR;
}
