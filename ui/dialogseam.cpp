/*
 * Sends each message box, file dialog and question either to an installed replacement or to modal
 * Qt dialogs. Callers ask current() for the target, which depends on one file-level pointer set by
 * install(). The QtDialogs methods block until the user answers, so the code after a call can use
 * the result at once.
 */
#include "ui/dialogseam.h"

#include <QFileDialog>

namespace {
// Whoever installs a seam keeps it alive until another install() replaces it, as current()
// dereferences this pointer.
DialogSeam *installedSeam = nullptr;
}

DialogSeam &DialogSeam::current()
{
    // The pointer is read anew on each call, so a reference stored across an install() still leads
    // to the earlier seam.
    static QtDialogs realDialogs;
    return installedSeam ? *installedSeam : realDialogs;
}

void DialogSeam::install(DialogSeam *seam)
{
    installedSeam = seam;
}

void QtDialogs::warning(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

void QtDialogs::warningWithDetails(QWidget *parent, const QString &title, const QString &text, const QString &details)
{
    // The static QMessageBox::warning takes no detailed text, so the box is built by hand.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setDetailedText(details);
    box.exec();
}

void QtDialogs::information(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

void QtDialogs::about(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::about(parent, title, text);
}

QMessageBox::StandardButton QtDialogs::question(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::question(parent, title, text, buttons, defaultButton);
}

QStringList QtDialogs::openFiles(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}

QString QtDialogs::saveFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    QFileDialog dialog(parent, caption, dir);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    // The caller asks about an existing file itself (the export offers to overwrite or to append), so the dialog
    // must not ask first whether to replace it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Cancelling and an empty selection both give a null QString, so callers need only test
    // isEmpty().
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString QtDialogs::openFolder(QWidget *parent, const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}
