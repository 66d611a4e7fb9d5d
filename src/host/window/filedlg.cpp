// The standard file dialog: Qt's own file dialog (never the desktop's native
// one, so it looks and behaves the same everywhere), in save-as mode when the
// program asks for it, opening in the current directory with the initial
// name selected. FDS_HELPBUTTON adds a Help button that hands the owner's
// help request to its frame's help instance and leaves the dialog open.
#include "host/window/layer.h"
#include "host/window/testseam.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>

namespace host {

namespace {

constexpr ULONG fileDialogWindowId = 256; // the standard file dialog's id in help tables

// The frame whose help instance answers for a window it owns or contains.
HWND frameOf(HWND hwnd)
{
    for (Window* w = find(hwnd); w; w = find(w->parent != HWND_DESKTOP ? w->parent : w->owner))
        if (w->kind == Kind::Frame)
            return w->handle;
    return 0;
}

void addHelpButton(QFileDialog& dialog, HWND owner)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (!buttons)
        return;
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    // The button box would otherwise end the dialog with the help role.
    QObject::disconnect(help, &QAbstractButton::clicked, nullptr, nullptr);
    const HWND frame = frameOf(owner);
    QObject::connect(help, &QAbstractButton::clicked, [frame] { helpCommand(frame, SC_HELPEXTENDED); });
}

// Copies the chosen name into the record; FALSE when it does not fit.
bool storeName(FILEDLG* record, const std::string& name)
{
    if (name.empty() || name.size() >= sizeof record->szFullFile)
        return false;
    name.copy(record->szFullFile, name.size());
    record->szFullFile[name.size()] = '\0';
    return true;
}

} // namespace

} // namespace host

using namespace host;

HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, FILEDLG* pfild)
{
    if (!pfild)
        return fail(PMERR_INVALID_PARAMETER);
    pfild->lReturn = DID_CANCEL;
    pfild->lSRC = 0;
    std::string chosen;
    if (testseam::answersFileDialog(pfild, &chosen)) {
        if (!chosen.empty() && storeName(pfild, chosen))
            pfild->lReturn = DID_OK;
        return HWND_DESKTOP;
    }
    if (!qApp)
        return fail(PMERR_NO_APPLICATION);
    Window* owner = find(hwndOwner);
    QWidget* parent = owner && owner->widget ? owner->widget->window() : nullptr;
    QFileDialog dialog(parent, fromBytes(pfild->pszTitle ? pfild->pszTitle : ""), QDir::currentPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(pfild->fl & FDS_SAVEAS_DIALOG ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(pfild->fl & FDS_SAVEAS_DIALOG ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (pfild->pszOKButton)
        dialog.setLabelText(QFileDialog::Accept, fromBytes(pfild->pszOKButton));
    if (pfild->szFullFile[0] != '\0')
        dialog.selectFile(QFile::decodeName(pfild->szFullFile));
    // Extended help and F1 find the help table's panel by this window id.
    dialog.setProperty(messageBoxHelpId, uint(fileDialogWindowId));
    if (pfild->fl & FDS_HELPBUTTON)
        addHelpButton(dialog, hwndOwner);
    testseam::modalStarting(&dialog, 0);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return HWND_DESKTOP;
    if (!storeName(pfild, QFile::encodeName(dialog.selectedFiles().first()).toStdString())) {
        pfild->lSRC = ERROR_BUFFER_OVERFLOW;
        return HWND_DESKTOP;
    }
    pfild->lReturn = DID_OK;
    return HWND_DESKTOP;
}
