#pragma once
// What the tests of the Process Data and Startup tabs and their editors share: the device they work on and ways
// to drive the real window.

#include "model/xmlparsing.h"
#include "tests/gui/guisupport.h"

#include <QAbstractItemView>
#include <QStringList>

#include <initializer_list>

class MainWindow;
class QWidget;

// The message boxes shown so far, each as "title|text".
QStringList boxes(const FakeDialogs &dialogs);

// The device of the tabs fixture: mailbox sync managers 0 and 1, outputs 2, inputs 3, a sync manager of unknown
// type 4; receive PDOs 0x1600 (2.0, Sm 2), 0x1601 (4.0, Sm 2), 0x1602 (no entries, no Sm); transmit PDOs 0x1a00
// (2.1: a 1-bit, a 12-bit and a 4-bit gap entry, Sm 3), 0x1a01 (6.0: 16 and 32 bits, no Sm), 0x1a02 (1.0, Sm 2).
// Startup: four CoE commands (clear pdo 0x1c12:0; download pdo 0x1c12:0 with 4 bytes 0x1600; 0x1c13:0 with the
// words in capitals; SP 0x6060:0 with bIfCA 1) and two EoE commands (empty comment; "download pdo eoe").
struct_FilenameDevice tabsFixtureFile();

// Loads `file` as the only loaded file, shows it in the window's tree and selects its first device as a click does.
void loadAndSelect(MainWindow &window, const struct_FilenameDevice &file);

// Runs one of the window's slots by name (they are private to the window).
void runSlot(MainWindow &window, const char *slot);

// Text of a cell; "<none>" when the cell holds no item.
QString cellText(QAbstractItemView *view, int row, int column);
QStringList rowTexts(QAbstractItemView *view, int row);
// Selects exactly these rows; the first becomes the current one.
void selectRows(QAbstractItemView *view, const QList<int> &rows);

// The editor window of the given class that is open (visible), or null.
template <typename Editor> Editor *openEditor(QWidget *window)
{
    for (Editor *editor : window->findChildren<Editor *>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

// A string list from UTF-8 literals (the project builds without implicit casts from char strings).
QStringList strings(std::initializer_list<const char *> texts);
