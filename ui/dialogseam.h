#pragma once
// The one place through which the windows show message boxes, file dialogs and questions. The default shows the
// real Qt dialogs; tests install a scripted fake, so no test ever blocks on a modal dialog.

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

class DialogSeam
{
public:
    virtual ~DialogSeam() = default;

    virtual void warning(QWidget *parent, const QString &title, const QString &text) = 0;
    // A warning box whose detailed text (scrollable, behind the box's details button) holds more than its text.
    virtual void warningWithDetails(QWidget *parent, const QString &title, const QString &text,
                                    const QString &details) = 0;
    virtual void information(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual void about(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton) = 0;
    // Empty list or empty text when the user cancels. `dir` may end in a file name, which is then pre-selected.
    // The save dialog does not ask whether to replace an existing file: its callers ask their own question.
    virtual QStringList openFiles(QWidget *parent, const QString &caption, const QString &dir,
                                  const QString &filter) = 0;
    virtual QString saveFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) = 0;
    // One existing folder; empty when the user cancels.
    virtual QString openFolder(QWidget *parent, const QString &caption, const QString &dir) = 0;

    // The seam in use: the installed one, else the real dialogs.
    static DialogSeam &current();
    // Installs a seam (not owned); nullptr brings the real dialogs back.
    static void install(DialogSeam *seam);
};

// The real Qt dialogs, every message box with the single button OK.
class QtDialogs : public DialogSeam
{
public:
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
