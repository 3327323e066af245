#pragma once
// The PDO entry editor: links one PDO entry, or every selected one, to a kind of controller input or output.
// It captures the main window's selection when it is created and reports with sendTextToParent when it closes.

#include <QWidget>

#include <cstdint>

class QCloseEvent;
struct PdoRow;

namespace Ui {
class PdoEditWin;
}

class PdoEditWin : public QWidget
{
    Q_OBJECT

public:
    explicit PdoEditWin(QWidget *parent = nullptr);
    ~PdoEditWin() override;

signals:
    void sendTextToParent(QString text);

private slots:
    void on_PdoSavebutton_clicked();
    void on_CancelButton_clicked();
    void on_LinkTo_currentIndexChanged(int index);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void captureModuleSelection();
    void captureProcessDataSelection();
    PdoRow capturedPdo() const;
    void fillForm(const PdoRow &pdo, int entry);
    QList<int> rowsToStore(const PdoRow &pdo) const;

    Ui::PdoEditWin *ui;
    // The selection as it was at creation; -1 for none. Plain ints, so a large row keeps its full value.
    int mwin_currentfileindex = -1;
    int mwin_currentdeviceindex = -1;
    int mwin_pdo_modelselrow = -1;
    int mwin_pdocontent_modelselrow = -1;
    int mwin_moduleparent_selnum = -1;
    int mwin_module_selnum = -1;
    int mwin_mpdo_modelselrow = -1;
    int mwin_mpdocontent_modelselrow = -1;
    std::int32_t LinkToindex = 0;
};
