#pragma once
// The sync-manager editor: shows the sync manager current in the main window's SmView and stores its minimum
// size. It reports with SmsendTextToParent when it closes.

#include <QWidget>

#include <memory>

class QAbstractItemView;
class QCloseEvent;

namespace Ui {
class Smeditwin;
}

class Smeditwin : public QWidget
{
    Q_OBJECT

public:
    // `smView` is the window's sync-manager list, whose current row names the sync manager (null reads as none).
    // The editor is modal to the window that owns the view, so the view outlives it.
    Smeditwin(QWidget *parent, const QAbstractItemView *smView);
    ~Smeditwin() override;

signals:
    void SmsendTextToParent(QString text);

private slots:
    void on_SmSavebutton_clicked();
    void on_SmCancelButton_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<Ui::Smeditwin> ui;
    // The selection as it was at creation; -1 for none.
    int mwin_currentfileindex = -1;
    int mwin_currentdeviceindex = -1;
    int mwin_sm_modelselrow = -1; // also the sync manager's position in vSM
};
