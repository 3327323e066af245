/*
 * Drives the program's window from tests with nobody at the screen. Dialogs requested through
 * DialogSeam reach FakeDialogs, which logs each one in `shown` and takes answers from the front of
 * scripted queues. Real ones are met by RealDialogWatch, whose timer keeps firing inside a nested
 * event loop: check() finds the widget, then settle() offers it to `expected` or closes it and
 * fails the test. The gui helpers reset the shared model, compute click positions, send
 * synthesised drops and build input files.
 */
#include "tests/gui/guisupport.h"

#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <QDateTime>

#include <algorithm>
#include <cstdio>

#include "model/xmlparsing.h"
#include "oxl/oxlexport.h"
#include "oxl/oxlfile.h"

namespace {
// What a test that met `widget` needs to know: its class, its title and what it says.
QString describeBlocking(QWidget *widget)
{
    QString says;
    if (auto *box = qobject_cast<QMessageBox *>(widget)) {
        says = box->text().trimmed();
    } else if (auto *menu = qobject_cast<QMenu *>(widget)) {
        QStringList entries;
        for (QAction *entry : menu->actions())
            entries << entry->text();
        says = entries.join(QLatin1String(", "));
    }
    return QStringLiteral("%1 \"%2\": %3")
        .arg(QLatin1String(widget->metaObject()->className()), widget->windowTitle(), says);
}

void closeBlocking(QWidget *widget)
{
    if (auto *dialog = qobject_cast<QDialog *>(widget))
        dialog->reject(); // also a message box whose only button is OK, which ignores a close
    else
        widget->close();
}
} // namespace

RealDialogWatch::RealDialogWatch()
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { check(); });
    // Fires only while events are processed; a blocking exec() does that itself, which lets the
    // check run during the block.
    m_timer.start(20);
}

// The popup is looked at before the modal widget, so a menu opened over a dialog is handled first.
// Entries of m_met turn null when their widget dies, so a later dialog at the same address counts
// as new.
QWidget *RealDialogWatch::blockingWidget() const
{
    // The tests run outside any event loop; a nested one means something blocks in exec().
    if (QThread::currentThread()->loopLevel() == 0)
        return nullptr;
    for (QWidget *candidate : {QApplication::activePopupWidget(), QApplication::activeModalWidget()}) {
        // A progress dialog waits for no answer: it goes when the work it shows ends.
        if (candidate && candidate->isVisible() && !qobject_cast<QProgressDialog *>(candidate) &&
            !m_met.contains(candidate))
            return candidate;
    }
    return nullptr;
}

void RealDialogWatch::check()
{
    QWidget *blocking = blockingWidget();
    if (!blocking)
        return;
    // Noted before the deferred call runs, or the next tick could queue the same widget again.
    m_met.append(blocking);
    // Dealt with from a timer of its own: should that block too (a box opened by a menu entry), this timer is
    // still free to meet the next dialog.
    QTimer::singleShot(0, &m_timer, [this, widget = QPointer<QWidget>(blocking)] {
        if (widget)
            settle(widget);
    });
}

void RealDialogWatch::settle(QWidget *blocking)
{
    if (expected && expected(blocking))
        return;
    // Taken before closing, since a dialog that deletes itself on close would leave nothing to
    // describe.
    const QString met = describeBlocking(blocking);
    closeBlocking(blocking);
    // Records the failure without leaving the test function, which carries on once the closed
    // dialog's exec() returns.
    QTest::qFail(qPrintable(QStringLiteral("met an unexpected ") + met), __FILE__, __LINE__);
}

FakeDialogs::FakeDialogs()
{
    DialogSeam::install(this);
}

FakeDialogs::~FakeDialogs()
{
    // Removes the pointer to this object before it dangles. An earlier seam is not put back, so
    // two FakeDialogs should not overlap.
    DialogSeam::install(nullptr);
}

QStringList FakeDialogs::messages() const
{
    QStringList texts;
    for (const Shown &box : shown) {
        if (box.kind != QLatin1String("open") && box.kind != QLatin1String("save") &&
            box.kind != QLatin1String("folder"))
            texts << box.text;
    }
    return texts;
}

void FakeDialogs::warning(QWidget *, const QString &title, const QString &text)
{
    shown.append({QStringLiteral("warning"), title, text});
}

void FakeDialogs::warningWithDetails(QWidget *, const QString &title, const QString &text, const QString &details)
{
    shown.append({QStringLiteral("warning"), title, text, details});
}

void FakeDialogs::information(QWidget *, const QString &title, const QString &text)
{
    shown.append({QStringLiteral("information"), title, text});
}

void FakeDialogs::about(QWidget *, const QString &title, const QString &text)
{
    shown.append({QStringLiteral("about"), title, text});
}

QMessageBox::StandardButton FakeDialogs::question(QWidget *, const QString &title, const QString &text,
                                                  QMessageBox::StandardButtons,
                                                  QMessageBox::StandardButton defaultButton)
{
    shown.append({QStringLiteral("question"), title, text});
    // An exhausted script returns the caller's default button, whichever that is; a scripted
    // answer is not compared with the buttons offered.
    return questionAnswers.isEmpty() ? defaultButton : questionAnswers.takeFirst();
}

QStringList FakeDialogs::openFiles(QWidget *, const QString &caption, const QString &dir, const QString &filter)
{
    shown.append({QStringLiteral("open"), caption, caption + QLatin1Char('\n') + filter, QString(), dir});
    return openAnswers.isEmpty() ? QStringList() : openAnswers.takeFirst();
}

QString FakeDialogs::saveFile(QWidget *, const QString &caption, const QString &dir, const QString &filter)
{
    shown.append({QStringLiteral("save"), caption, caption + QLatin1Char('\n') + filter, QString(), dir});
    return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
}

QString FakeDialogs::openFolder(QWidget *, const QString &caption, const QString &dir)
{
    shown.append({QStringLiteral("folder"), caption, caption, QString(), dir});
    return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
}

namespace gui {

QString testData(const QString &relative)
{
    return QStringLiteral(OXL_TEST_DATA_DIR "/") + relative;
}

void resetModel()
{
    g_xmlfiledevices.clear();
    domDocument.clear();
    // The indices go to -1 together with the list, as 0 would still point at an entry it no longer
    // has.
    currentfileindex = -1;
    currentdeviceindex = -1;
}

// Rebuilds the style option for the row and lets the style place the indicator, so the result
// follows the current style and font. A row scrolled out of view gets coordinates outside the
// viewport, hence the scrolling in the click helpers.
QRect checkBoxRect(QTreeWidget *tree, QTreeWidgetItem *item)
{
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.rect = tree->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text(0);
    option.checkState = item->checkState(0);
    option.font = tree->font();
    option.fontMetrics = tree->fontMetrics();
    return tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
}

void clickCheckBox(QTreeWidget *tree, QTreeWidgetItem *item)
{
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, checkBoxRect(tree, item).center());
}

void clickItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    tree->scrollToItem(item);
    const QRect box = checkBoxRect(tree, item);
    // Cut to the visible part, so that a row wider than the viewport is not clicked outside it.
    // With the box ending at x 30 and the row at 230, the click falls at 30 + 200 / 2 = 130.
    const QRect row = tree->visualItemRect(item).intersected(tree->viewport()->rect());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(box.right() + (row.right() - box.right()) / 2, row.center().y()));
}

namespace {
// Calls event() through QObject, where it is public; QWidget declares it protected. The call is
// synchronous, so `data` need not outlive it.
void dropOnly(QWidget *target, const QMimeData &data)
{
    const QPoint position = target->rect().center();
    QDropEvent dropEvent(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the widget: the application routes a drop only to the target of an accepted drag enter.
    static_cast<QObject *>(target)->event(&dropEvent);
}

void drop(QWidget *target, const QMimeData &data)
{
    const QPoint position = target->rect().center();
    QDragEnterEvent enter(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A new enter event starts out ignored, so a drag that nothing accepts ends here without a
    // drop.
    if (enter.isAccepted())
        dropOnly(target, data);
}
} // namespace

void dropUrls(QWidget *target, const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    drop(target, data);
}

void dropText(QWidget *target, const QString &text)
{
    QMimeData data;
    data.setText(text);
    // The window refuses such a drag at its enter; its drop handler still answers a drop that comes anyway.
    dropOnly(target, data);
}

bool writeOxl(const QString &path, const QVector<struct_EtherCatDevice> &devices)
{
    QVector<str_FilenameDevice> files(1);
    files[0].xmlfilepath = path.toUtf8();
    files[0].device = devices;
    // Pairs of file and device index: two devices in the one file give (0, 0) and (0, 1).
    QVector<QPair<int, int>> positions;
    for (int index = 0; index < devices.size(); ++index)
        positions.append(qMakePair(0, index));
    FILE *stream = OXL_open_file(path, "wb");
    if (!stream)
        return false;
    int errorCode = 0;
    const bool written = OXL_write_devices(stream, files, positions, QDateTime::currentDateTime(), &errorCode);
    // fclose comes first so that the stream is closed even after a failed write, and a failure to
    // flush the last buffered bytes also yields false.
    return std::fclose(stream) == 0 && written;
}

void dropFiles(QWidget *target, const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    dropUrls(target, urls);
}

QByteArray esiWithPdos(int pdos)
{
    // The repeated part is 115 bytes, so 10000 PDOs make about 1.15 MB. Every copy has the same
    // index and entry, and 0 gives a device without PDOs.
    return "<?xml version=\"1.0\"?>\n<EtherCATInfo><Vendor><Id>2</Id></Vendor><Descriptions><Devices><Device>"
           "<Type ProductCode=\"#x1\">Built</Type><Name>Built</Name>" +
           QByteArray("<TxPdo Sm=\"3\"><Index>#x1a00</Index><Entry><Index>#x6000</Index><BitLen>1</BitLen>"
                      "<Name>Input</Name></Entry></TxPdo>")
               .repeated(pdos) +
           "</Device></Devices></Descriptions></EtherCATInfo>\n";
}

} // namespace gui
