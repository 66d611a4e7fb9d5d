// The one seam between the shipped layer and its test build. At these few
// points the layer lets a test look on or answer in the user's place: a
// message box or file dialog answered without showing, a call from inside a
// modal loop, after each paint and on each public font handed out, and the
// events a test counts or reads back (alarms, font measurements, the
// pointer set). The test build (testing/) fills in the calls before main;
// build/duv links nothing of it, so there every call stays null and each
// point costs the test of a pointer.
#pragma once

#include "host/host.h"

#include <QObject>
#include <QTimer>

#include <string>

namespace host::testseam {

struct Calls {
    // Notes a message box asked for; true when the test answers it in result.
    bool (*messageBox)(PCSZ text, ULONG style, ULONG idWindow, ULONG* result) = nullptr;
    // Notes what a file dialog was asked to show; true when the test answers
    // it with name (an empty name for Cancel).
    bool (*fileDialog)(const FILEDLG* request, std::string* name) = nullptr;
    void (*modalStarted)(HWND dialog) = nullptr;        // inside a dialog's or box's modal loop
    void (*painted)(HWND hwnd) = nullptr;               // after a window handled WM_PAINT
    void (*fontListed)(FONTMETRICS* metrics) = nullptr; // may change a record GpiQueryFonts hands out
    void (*fontsMeasured)() = nullptr;                  // the public fonts were measured
    void (*alarmSounded)() = nullptr;
    void (*pointerSet)(HPOINTER pointer) = nullptr;     // given to WinSetPointer
};

// Constant-initialised, so the test build's setting before main comes after it.
inline constinit Calls calls;

inline bool answersMessageBox(PCSZ text, ULONG style, ULONG idWindow, ULONG* result)
{
    return calls.messageBox && calls.messageBox(text, style, idWindow, result);
}

inline bool answersFileDialog(const FILEDLG* request, std::string* name)
{
    return calls.fileDialog && calls.fileDialog(request, name);
}

// The modal loop that owns context is about to run: the call comes from
// inside it, the dialog's handle or 0 for a message box or file dialog.
inline void modalStarting(QObject* context, HWND dialog)
{
    if (calls.modalStarted)
        QTimer::singleShot(0, context, [dialog] { calls.modalStarted(dialog); });
}

inline void painted(HWND hwnd)
{
    if (calls.painted)
        calls.painted(hwnd);
}

inline void fontListed(FONTMETRICS* metrics)
{
    if (calls.fontListed)
        calls.fontListed(metrics);
}

inline void fontsMeasured()
{
    if (calls.fontsMeasured)
        calls.fontsMeasured();
}

inline void alarmSounded()
{
    if (calls.alarmSounded)
        calls.alarmSounded();
}

inline void pointerSet(HPOINTER pointer)
{
    if (calls.pointerSet)
        calls.pointerSet(pointer);
}

} // namespace host::testseam
