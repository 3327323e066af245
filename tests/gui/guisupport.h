#pragma once
// Helpers for the window tests: a scripted stand-in for every dialog, fixture paths, a clean model, and real
// clicks and drops on the window's widgets.

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVector>

#include <functional>

#include "model/globals.h"
#include "ui/dialogseam.h"

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// While it lives, looks every few milliseconds for a dialog or pop-up menu that blocks in its own event loop
// (a real message box or file dialog, a context menu). `expected` gets it first and returns true when it has
// dealt with it; any other is closed at once and fails the running test with its kind, title and text, so a
// fault ends in a clear failure instead of a run that hangs until the test watchdog kills it. Editor windows that
// are merely shown, and the progress dialog of a load, are left alone.
class RealDialogWatch
{
public:
    RealDialogWatch();
    std::function<bool(QWidget *)> expected;

private:
    QWidget *blockingWidget() const;
    void check();
    void settle(QWidget *blocking);

    QTimer m_timer;
    QList<QPointer<QWidget>> m_met; // each is dealt with once
};

// Installs itself as the dialog seam while it lives. Records every box shown and answers every dialog from the
// scripted answers; an exhausted script answers like a user who cancels.
class FakeDialogs : public DialogSeam
{
public:
    struct Shown
    {
        QString kind; // "warning", "information", "about", "question", "open", "save", "folder"
        QString title;
        QString text;         // for the file dialogs: the caption, then a line feed, then the filter
        QString details = {}; // the detailed text of a warning that has one
        QString dir = {};     // where a file dialog starts
    };

    FakeDialogs();
    ~FakeDialogs() override;

    QList<QStringList> openAnswers;                     // one list of chosen paths per open dialog
    QStringList saveAnswers;                            // one path per save dialog
    QStringList folderAnswers;                          // one folder per folder dialog
    QList<QMessageBox::StandardButton> questionAnswers; // one button per question
    QVector<Shown> shown;
    RealDialogWatch watch; // what the seam does not see: real dialogs, context menus

    // The texts of the message boxes (not the file dialogs) in the order shown.
    QStringList messages() const;
    void clear() { shown.clear(); }

    void warning(QWidget *parent, const QString &title, const QString &text) override;
    void warningWithDetails(QWidget *parent, const QString &title, const QString &text,
                            const QString &details) override;
    void information(QWidget *parent, const QString &title, const QString &text) override;
    void about(QWidget *parent, const QString &title, const QString &text) override;
    QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;
    QStringList openFiles(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override;
    QString openFolder(QWidget *parent, const QString &caption, const QString &dir) override;
};

namespace gui {

// A fixture under tests/data.
QString testData(const QString &relative);
// Empties the list of loaded files and the selection, as at program start.
void resetModel();
// Where the check box of an item's column 0 is drawn, in viewport coordinates.
QRect checkBoxRect(QTreeWidget *tree, QTreeWidgetItem *item);
// A real mouse click on the item's check box, or on its text.
void clickCheckBox(QTreeWidget *tree, QTreeWidgetItem *item);
void clickItem(QTreeWidget *tree, QTreeWidgetItem *item);
// Drops the files (or raw URLs) onto the widget with a synthesised drop event, after a drag enter.
void dropFiles(QWidget *target, const QStringList &paths);
void dropUrls(QWidget *target, const QList<QUrl> &urls);
// Drops plain text, which carries no URLs.
void dropText(QWidget *target, const QString &text);
// Writes an OXL file holding one export of the given devices; false when it cannot be written.
bool writeOxl(const QString &path, const QVector<struct_EtherCatDevice> &devices);

// An ESI file of one device with `pdos` transmit PDOs of one entry each: about 115 bytes a PDO.
QByteArray esiWithPdos(int pdos);

} // namespace gui
