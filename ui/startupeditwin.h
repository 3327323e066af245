#pragma once
// The startup command editor: shows the command current in the main window's StartupView and stores its
// index, subindex, data length and data. It reports with StartupsendTextToParent when it closes.

#include <QWidget>

#include <memory>

class QAbstractItemView;
class QCloseEvent;

namespace Ui {
class Startupeditwin;
}

class Startupeditwin : public QWidget
{
    Q_OBJECT

public:
    // `startupView` is the window's startup list, whose current row names the command (null reads as none). The
    // editor is modal to the window that owns the view, so the view outlives it.
    Startupeditwin(QWidget *parent, const QAbstractItemView *startupView);
    ~Startupeditwin() override;

signals:
    void StartupsendTextToParent(QString text);

private slots:
    void on_StartupSavebutton_clicked();
    void on_StartupCancelButton_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<Ui::Startupeditwin> ui;
    // The selection as it was at creation; -1 for none.
    int mwin_currentfileindex = -1;
    int mwin_currentdeviceindex = -1;
    int mwin_startup_modelselrow = -1;
};
