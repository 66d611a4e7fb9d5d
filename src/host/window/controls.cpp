// Controls: scroll bars, static texts, push buttons and check boxes, entry
// fields, list boxes and spin buttons, each the matching Qt widget. A
// control's default window procedure implements the host's control messages
// with Qt calls, and the control tells its owner what the user did with
// WM_CONTROL notifications (WM_COMMAND for push buttons, WM_VSCROLL and
// WM_HSCROLL for scroll bars).
#include "host/window/layer.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>

#include <cstring>

namespace host {

namespace {

constexpr ULONG buttonKindMask = 0x000F;
constexpr MRESULT noItem = MRESULT(intptr_t(LIT_NONE)); // -1 as every reader of the result sees it

// A static text that does not fit its box shows its end after an ellipsis,
// and the whole text as its tool tip: the end of a long directory is what
// tells the user where they are.
// It paints its background colour itself rather than by Qt's auto-fill,
// which would make Qt take it for opaque. Qt repaints only the children it
// takes for transparent where their parent's pixels change, and a client
// window draws straight into the pixels its children show in (its title
// strip): an opaque child there would stay drawn over.
class StaticText : public QLabel {
public:
    using QLabel::QLabel;
    bool fillsBackground = false;
    void setWholeText(const QString& text)
    {
        whole = text;
        fit();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (fillsBackground)
            QPainter(this).fillRect(rect(), palette().window());
        QLabel::paintEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            fit();
    }

private:
    void fit()
    {
        const QString shown = fontMetrics().elidedText(whole, Qt::ElideLeft, contentsRect().width());
        setToolTip(shown == whole ? QString() : whole);
        if (text() != shown)
            setText(shown);
    }
    QString whole;
};

// A list box tells its owner of a click on the item already selected too,
// as of any other choice: the user has chosen it, though Qt's selection
// did not change.
class ChoiceList : public QListWidget {
public:
    using QListWidget::QListWidget;
    std::function<void()> chosenAgain;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const QListWidgetItem* item = itemAt(event->position().toPoint());
        const bool wasSelected = item && item->isSelected();
        QListWidget::mousePressEvent(event);
        if (wasSelected && event->button() == Qt::LeftButton && item->isSelected() && chosenAgain)
            chosenAgain();
    }
};

// A numeric spin field keeps every number typed, so that a value out of its
// limits (or no number at all) is refused whole when the value is asked
// for, with a beep; Qt's own validator would drop the key that leaves the
// range and so turn 600 into 60 without a sign. A character no number holds
// is refused as it is typed, with a beep.
class SpinField : public QSpinBox {
public:
    explicit SpinField(QWidget* parent) : QSpinBox(parent) { setKeyboardTracking(false); }

protected:
    QValidator::State validate(QString& text, int& pos) const override
    {
        const QValidator::State state = QSpinBox::validate(text, pos);
        if (state == QValidator::Invalid && isNumber(text))
            return QValidator::Intermediate;
        return state;
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString typed = event->text();
        if (typed.size() == 1 && typed[0].isPrint() && !isNumber(typed)) {
            WinAlarm(HWND_DESKTOP, WA_WARNING);
            event->accept();
            return;
        }
        // Enter goes to the dialog without Qt's correction of the text, so
        // that the value asked for next sees what the user typed.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !hasAcceptableInput()) {
            event->ignore();
            return;
        }
        QSpinBox::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        // Qt would put the last value back without a word; the typed text
        // stays until the value is asked for.
        const QString typed = lineEdit()->text();
        QSpinBox::focusOutEvent(event);
        if (lineEdit()->text() != typed) {
            QSignalBlocker blocker(lineEdit());
            lineEdit()->setText(typed);
        }
    }

private:
    static bool isNumber(const QString& text)
    {
        for (qsizetype i = 0; i < text.size(); ++i)
            if (!text[i].isDigit() && !(i == 0 && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))))
                return false;
        return true;
    }
};

HWND ownerOf(const Window* w)
{
    return w->owner ? w->owner : w->parent;
}

MRESULT buttonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window* w = find(hwnd);
    auto* button = w ? qobject_cast<QAbstractButton*>(w->widget.data()) : nullptr;
    if (!button)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case BM_CLICK:
        button->click();
        return TRUE;
    case BM_QUERYCHECK:
        return button->isChecked() ? 1 : 0;
    case BM_SETCHECK: {
        MRESULT previous = button->isChecked() ? 1 : 0;
        QSignalBlocker blocker(button);
        button->setChecked(SHORT1FROMMP(mp1) != 0);
        return previous;
    }
    case BM_SETDEFAULT:
        if (auto* push = qobject_cast<QPushButton*>(button))
            push->setDefault(SHORT1FROMMP(mp1) != 0);
        w->style = SHORT1FROMMP(mp1) ? (w->style | BS_DEFAULT) : (w->style & ~BS_DEFAULT);
        return TRUE;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT staticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT entryProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window* w = find(hwnd);
    auto* edit = w ? qobject_cast<QLineEdit*>(w->widget.data()) : nullptr;
    if (!edit)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_CHAR: {
        bool used = false;
        if (const QKeyEvent* key = state().currentKey) {
            // Qt's own editing; what the editor leaves goes on to the owner.
            state().passingToQt = true;
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                           ushort(key->count()));
            QCoreApplication::sendEvent(edit, &copy);
            state().passingToQt = false;
            used = copy.isAccepted();
        } else if ((SHORT1FROMMP(mp1) & KC_CHAR) && !(SHORT1FROMMP(mp1) & (KC_KEYUP | KC_CTRL | KC_ALT))) {
            QChar character(SHORT1FROMMP(mp2));
            if (character.isPrint()) {
                edit->insert(QString(character));
                used = true;
            }
        }
        if (used)
            return TRUE;
        return WinSendMsg(ownerOf(w), WM_CHAR, mp1, mp2);
    }
    case EM_SETTEXTLIMIT:
        edit->setMaxLength(std::max<int>(1, SHORT1FROMMP(mp1)));
        return TRUE;
    case EM_SETSEL: {
        int first = SHORT1FROMMP(mp1);
        int last = SHORT2FROMMP(mp1);
        edit->setSelection(first, last - first);
        return TRUE;
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

int sortedPosition(const std::vector<std::string>& items, const char* text)
{
    // Byte order, case-sensitive; equal texts keep the order they came in.
    auto it = std::upper_bound(items.begin(), items.end(), std::string(text),
                               [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
    return int(it - items.begin());
}

MRESULT listProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window* w = find(hwnd);
    auto* list = w ? qobject_cast<QListWidget*>(w->widget.data()) : nullptr;
    if (!list)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    int count = int(w->listItems.size());
    int index = SHORT(SHORT1FROMMP(mp1));
    bool valid = index >= 0 && index < count;
    switch (msg) {
    case LM_INSERTITEM: {
        const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
        if (!text)
            text = "";
        int at = index == LIT_SORTASCENDING ? sortedPosition(w->listItems, text)
                 : index < 0 || index > count ? count
                                              : index;
        w->listItems.insert(w->listItems.begin() + at, text);
        list->insertItem(at, fromBytes(text));
        return MRESULT(at);
    }
    case LM_QUERYITEMCOUNT:
        return MRESULT(count);
    case LM_DELETEALL: {
        QSignalBlocker blocker(list);
        list->clear();
        w->listItems.clear();
        return TRUE;
    }
    case LM_DELETEITEM:
        if (!valid)
            return MRESULT(count);
        w->listItems.erase(w->listItems.begin() + index);
        delete list->takeItem(index);
        return MRESULT(count - 1);
    case LM_SELECTITEM:
        if (index == LIT_NONE && !SHORT1FROMMP(mp2)) {
            list->clearSelection();
            return TRUE;
        }
        if (!valid)
            return FALSE;
        if (SHORT1FROMMP(mp2))
            list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        else
            list->item(index)->setSelected(false);
        return TRUE;
    case LM_QUERYSELECTION: {
        int start = index == LIT_FIRST ? 0 : index + 1;
        for (int i = std::max(start, 0); i < count; ++i)
            if (list->item(i)->isSelected())
                return MRESULT(i);
        return noItem;
    }
    case LM_QUERYITEMTEXT: {
        char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
        LONG max = SHORT2FROMMP(mp1);
        return MRESULT(copyText(valid ? w->listItems[size_t(index)] : std::string(), max, buffer));
    }
    case LM_QUERYITEMTEXTLENGTH:
        return valid ? MRESULT(w->listItems[size_t(index)].size()) : noItem;
    case LM_SETITEMTEXT: {
        const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
        if (!valid || !text)
            return FALSE;
        w->listItems[size_t(index)] = text;
        list->item(index)->setText(fromBytes(text));
        return TRUE;
    }
    case LM_SETTOPINDEX:
        if (!valid)
            return FALSE;
        list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
        return TRUE;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT scrollProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window* w = find(hwnd);
    auto* bar = w ? qobject_cast<QScrollBar*>(w->widget.data()) : nullptr;
    if (!bar)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    QSignalBlocker blocker(bar);
    switch (msg) {
    case SBM_SETSCROLLBAR: {
        // Positions and ranges are unsigned 16-bit: a view of 65,534 lines
        // has a last position far above 32,767.
        const int first = SHORT1FROMMP(mp2);
        const int last = SHORT2FROMMP(mp2);
        w->scrollFirst = USHORT(first);
        w->scrollLast = USHORT(last);
        // A range that ends before it begins has nothing to scroll: an empty
        // bar, though the range is reported as it was given.
        bar->setEnabled(last >= first);
        bar->setRange(first, std::max(first, last));
        bar->setValue(SHORT1FROMMP(mp1));
        w->scrollPos = bar->value();
        return TRUE;
    }
    case SBM_SETPOS:
        bar->setValue(SHORT1FROMMP(mp1));
        w->scrollPos = bar->value();
        return TRUE;
    case SBM_QUERYPOS:
        return MRESULT(USHORT(w->scrollPos));
    case SBM_QUERYRANGE:
        return MRFROM2SHORT(w->scrollFirst, w->scrollLast);
    case SBM_SETTHUMBSIZE:
        bar->setPageStep(std::max(1, int(SHORT1FROMMP(mp1))));
        return TRUE;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT spinProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window* w = find(hwnd);
    auto* spin = w ? qobject_cast<QSpinBox*>(w->widget.data()) : nullptr;
    if (!spin)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case SPBM_SETLIMITS:
        spin->setRange(LONG(LONGFROMMP(mp2)), LONG(LONGFROMMP(mp1)));
        return TRUE;
    case SPBM_SETCURRENTVALUE:
        spin->setValue(LONG(LONGFROMMP(mp1)));
        // Selected, so that a value typed next replaces it.
        spin->selectAll();
        return TRUE;
    case SPBM_QUERYVALUE: {
        // Typed text counts only when it is a value within the limits; other
        // text is refused: a beep, and the last value shows again, selected,
        // so that what is typed next replaces it.
        const bool valid = spin->hasAcceptableInput();
        spin->interpretText();
        if (!valid) {
            WinAlarm(HWND_DESKTOP, WA_WARNING);
            spin->selectAll();
        }
        if (void* storage = PVOIDFROMMP(mp1)) {
            LONG value = spin->value();
            std::memcpy(storage, &value, sizeof value);
        }
        return valid ? TRUE : FALSE;
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

void scrollAction(Window* w, QScrollBar* bar, int action)
{
    USHORT command;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: command = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: command = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: command = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: command = SB_PAGEUP; break;
    case QAbstractSlider::SliderMove: command = SB_SLIDERTRACK; break;
    default: return;
    }
    HWND hwnd = w->handle;
    ULONG msg = bar->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
    USHORT position = USHORT(command == SB_SLIDERTRACK ? bar->sliderPosition() : w->scrollPos);
    WinSendMsg(ownerOf(w), msg, MPFROMSHORT(USHORT(w->id)), MPFROM2SHORT(position, command));
    // The owner moves the thumb; a click on an arrow or the page area never does.
    if (command != SB_SLIDERTRACK && (w = find(hwnd)))
        bar->setSliderPosition(w->scrollPos);
}

void scrollReleased(HWND hwnd, QScrollBar* bar)
{
    Window* w = find(hwnd);
    if (!w)
        return;
    ULONG msg = bar->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
    HWND owner = ownerOf(w);
    MPARAM id = MPFROMSHORT(USHORT(w->id));
    WinSendMsg(owner, msg, id, MPFROM2SHORT(USHORT(bar->sliderPosition()), SB_SLIDERPOSITION));
    WinSendMsg(owner, msg, id, MPFROM2SHORT(0, SB_ENDSCROLL));
}

QWidget* newButton(Window* w, QWidget* parent)
{
    HWND hwnd = w->handle;
    ULONG kind = w->style & buttonKindMask;
    if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX) {
        auto* box = new QCheckBox(parent);
        bool automatic = kind == BS_AUTOCHECKBOX;
        QObject::connect(box, &QCheckBox::clicked, [hwnd, box, automatic](bool checked) {
            if (!automatic) {
                // The program sets the state of a plain check box itself.
                QSignalBlocker blocker(box);
                box->setChecked(!checked);
            }
            if (Window* self = find(hwnd))
                notifyOwner(self, BN_CLICKED);
        });
        return box;
    }
    auto* push = new QPushButton(parent);
    push->setAutoDefault(false);
    push->setDefault(w->style & BS_DEFAULT);
    QObject::connect(push, &QPushButton::clicked, [hwnd] {
        if (Window* self = find(hwnd))
            WinPostMsg(ownerOf(self), WM_COMMAND, MPFROMSHORT(USHORT(self->id)),
                       MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    });
    return push;
}

QWidget* newStatic(Window* w, QWidget* parent)
{
    if ((w->style & SS_TYPEMASK) == SS_GROUPBOX)
        return new QGroupBox(parent);
    auto* label = new StaticText(parent);
    Qt::Alignment horizontal = (w->style & DT_CENTER)  ? Qt::AlignHCenter
                               : (w->style & DT_RIGHT) ? Qt::AlignRight
                                                       : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget* newEntry(Window* w, QWidget* parent)
{
    HWND hwnd = w->handle;
    auto* edit = new QLineEdit(parent);
    if (!(w->style & ES_MARGIN))
        edit->setFrame(false);
    QObject::connect(edit, &QLineEdit::textChanged, [hwnd] {
        if (Window* self = find(hwnd))
            notifyOwner(self, EN_CHANGE);
    });
    return edit;
}

QWidget* newList(Window* w, QWidget* parent)
{
    HWND hwnd = w->handle;
    auto* list = new ChoiceList(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->chosenAgain = [hwnd] {
        if (Window* self = find(hwnd))
            notifyOwner(self, LN_SELECT);
    };
    QObject::connect(list, &QListWidget::itemSelectionChanged, [hwnd] {
        if (Window* self = find(hwnd))
            notifyOwner(self, LN_SELECT);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, [hwnd] {
        if (Window* self = find(hwnd))
            notifyOwner(self, LN_ENTER);
    });
    return list;
}

QWidget* newScrollBar(Window* w, QWidget* parent)
{
    HWND hwnd = w->handle;
    auto* bar = new QScrollBar((w->style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setRange(0, 0);
    QObject::connect(bar, &QScrollBar::actionTriggered, [hwnd, bar](int action) {
        if (Window* self = find(hwnd))
            scrollAction(self, bar, action);
    });
    QObject::connect(bar, &QScrollBar::sliderReleased, [hwnd, bar] { scrollReleased(hwnd, bar); });
    return bar;
}

QWidget* newSpin(Window* w, QWidget* parent)
{
    auto* spin = new SpinField(parent);
    spin->setRange(0, 0);
    return spin;
}

struct ControlClass {
    PCSZ name;
    Kind kind;
    PFNWP proc;
    QWidget* (*create)(Window*, QWidget*);
};

const ControlClass controlClasses[] = {
    {WC_BUTTON, Kind::Button, buttonProc, newButton},
    {WC_STATIC, Kind::Static, staticProc, newStatic},
    {WC_ENTRYFIELD, Kind::Entry, entryProc, newEntry},
    {WC_LISTBOX, Kind::ListBox, listProc, newList},
    {WC_SCROLLBAR, Kind::ScrollBar, scrollProc, newScrollBar},
    {WC_SPINBUTTON, Kind::SpinButton, spinProc, newSpin},
};

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

QWidget* newControl(Window* w, const char* className, QWidget* parent)
{
    for (const ControlClass& control : controlClasses) {
        if (std::strcmp(control.name, className) != 0)
            continue;
        w->kind = control.kind;
        w->proc = control.proc;
        QWidget* widget = control.create(w, parent);
        attachWidget(w, widget);
        installEventForwarding(widget);
        return widget;
    }
    return nullptr;
}

bool controlEvent(Window* w, QWidget* widget, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (w->kind == Kind::Entry && !state().passingToQt) {
            // The field's procedure sees the key first; its default edits.
            MPARAM mp1, mp2;
            keyParameters(key, &mp1, &mp2);
            QKeyEvent* outer = state().currentKey;
            state().currentKey = key;
            WinSendMsg(w->handle, WM_CHAR, mp1, mp2);
            state().currentKey = outer;
            return true;
        }
        if (w->kind == Kind::ListBox && event->type() == QEvent::KeyPress && isEnter(key)) {
            notifyOwner(w, LN_ENTER);
            return true;
        }
        return false;
    }
    case QEvent::FocusIn:
        if (w->kind == Kind::Entry)
            notifyOwner(w, EN_SETFOCUS);
        return false;
    case QEvent::FocusOut:
        if (w->kind == Kind::Entry)
            notifyOwner(w, EN_KILLFOCUS);
        return false;
    case QEvent::ApplicationPaletteChange:
    case QEvent::PaletteChange:
        // A new desktop theme: a background of the program's own gets its
        // text colour anew (once: the palette set here changes nothing more).
        if (w->background != unsetColour && w->foreground == unsetColour &&
            widget->palette().color(QPalette::WindowText) != legibleOn(presColour(w->background, w->backgroundRgb)))
            applyPresParams(w);
        return false;
    default:
        return false;
    }
}

void notifyOwner(Window* w, USHORT code)
{
    WinSendMsg(ownerOf(w), WM_CONTROL, MPFROM2SHORT(USHORT(w->id), code), w->handle);
}

void applyPresParams(Window* w)
{
    if (!w->widget)
        return;
    QPalette palette = w->widget->palette();
    if (w->background != unsetColour) {
        const QColor background = presColour(w->background, w->backgroundRgb);
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::Base, background);
        if (auto* text = dynamic_cast<StaticText*>(w->widget.data()))
            text->fillsBackground = true;
        else
            w->widget->setAutoFillBackground(true);
    }
    // A background of the program's own choosing takes a text colour that
    // stays legible on it, whatever the desktop's theme.
    if (w->foreground != unsetColour || w->background != unsetColour) {
        const QColor text = w->foreground != unsetColour ? presColour(w->foreground, w->foregroundRgb)
                                                         : legibleOn(presColour(w->background, w->backgroundRgb));
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Text, text);
    }
    w->widget->setPalette(palette);
}

void showText(Window* w)
{
    QWidget* widget = w->widget;
    if (!widget)
        return;
    switch (w->kind) {
    case Kind::Frame:
    case Kind::Dialog:
        widget->setWindowTitle(fromBytes(w->text.c_str()));
        break;
    case Kind::Static:
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(fromBytes(w->text.c_str()));
        else
            static_cast<StaticText*>(widget)->setWholeText(fromBytes(w->text.c_str()));
        break;
    case Kind::Button:
        static_cast<QAbstractButton*>(widget)->setText(mnemonicText(w->text.c_str()));
        break;
    case Kind::Entry:
        static_cast<QLineEdit*>(widget)->setText(fromBytes(w->text.c_str()));
        break;
    default:
        break;
    }
}

std::string currentText(Window* w)
{
    if (w->kind == Kind::Entry && w->widget) {
        // Text the user has not touched keeps the program's own bytes, which
        // need not be UTF-8 (a file name, say).
        QString shown = static_cast<QLineEdit*>(w->widget.data())->text();
        return shown == fromBytes(w->text.c_str()) ? w->text : toBytes(shown);
    }
    if (w->kind == Kind::SpinButton && w->widget)
        return toBytes(static_cast<QSpinBox*>(w->widget.data())->text());
    return w->text;
}

} // namespace host
