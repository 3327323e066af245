#pragma once
// The PDO entry editor: links one PDO entry, or every selected one, to a kind of controller input or output.
// It captures the main window's selection when it is created and reports with sendTextToParent when it closes.

#include <QWidget>

#include <cstdint>
#include <memory>

class QAbstractItemView;
class QCloseEvent;
struct PdoRow;

// How the window opens the editor, and the window's views it reads the selection from (null reads as nothing
// selected). The editor is modal to the window that owns the views, so they outlive it.
struct PdoEditSetup
{
    bool modulePdo = false;       // an entry of a catalogue module's PDO (Module tab), else of the device's PDOs
    bool multipleEntries = false; // every selected entry (the "modify" command), else the current one
    const QAbstractItemView *moduleTree = nullptr; // Module tab: the catalogue, groups with their modules
    const QAbstractItemView *pdoList = nullptr;
    const QAbstractItemView *entryList = nullptr;
};

namespace Ui {
class PdoEditWin;
}

class PdoEditWin : public QWidget
{
    Q_OBJECT

public:
    PdoEditWin(QWidget *parent, const PdoEditSetup &setup);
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
    int capturedEntryRow() const;
    void captureModuleSelection();
    void captureProcessDataSelection();
    PdoRow capturedPdo() const;
    void fillForm(const PdoRow &pdo, int entry);
    QList<int> rowsToStore(const PdoRow &pdo) const;

    std::unique_ptr<Ui::PdoEditWin> ui;
    const PdoEditSetup m_setup;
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
