#include "ui/pdoeditwin.h"
#include "ui_pdoeditwin.h"

#include "derive/bytebit.h"
#include "derive/showntext.h"
#include "derive/viewrows.h"
#include "esi/xmlcharconversion.h"
#include "ui/editorsupport.h"

#include <QCloseEvent>
#include <QItemSelectionModel>

namespace {

// The catalogue module a Module-mode editor was opened on, or null when the indices address none.
struct_module *catalogueModule(int file, int group, int module)
{
    struct_FilenameDevice *record = loaded_file_at(file);
    if (!record)
        return nullptr;
    QVector<struct_commentmodule> &groups = record->vcommentmodule;
    if (group < 0 || group >= groups.size() || module < 0 || module >= groups[group].vmodule.size())
        return nullptr;
    return &groups[group].vmodule[module];
}

} // namespace

PdoEditWin::PdoEditWin(QWidget *parent, const PdoEditSetup &setup)
    : QWidget(parent), ui(new Ui::PdoEditWin), m_setup(setup)
{
    ui->setupUi(this);
    if (parent) {
        move(parent->mapToGlobal(QPoint(0, 0)) + QPoint(500, 150));
        if (currentfileindex >= 0 && currentdeviceindex >= 0) {
            mwin_currentfileindex = currentfileindex;
            mwin_currentdeviceindex = currentdeviceindex;
            if (m_setup.modulePdo)
                captureModuleSelection();
            else
                captureProcessDataSelection();
        }
    }
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    // Each opening creates a new editor; a closed one is not needed again.
    setAttribute(Qt::WA_DeleteOnClose);
}

PdoEditWin::~PdoEditWin() = default;

// The entry row the editor works on: the first selected one when opened for several entries, else the current.
int PdoEditWin::capturedEntryRow() const
{
    return m_setup.multipleEntries ? firstSelectedRowOf(m_setup.entryList) : currentRowOf(m_setup.entryList);
}

void PdoEditWin::captureModuleSelection()
{
    if (m_setup.moduleTree) {
        const QModelIndex current = m_setup.moduleTree->currentIndex();
        if (current.parent().isValid())
            mwin_moduleparent_selnum = current.parent().row();
        if (current.isValid())
            mwin_module_selnum = current.row();
    }
    mwin_mpdo_modelselrow = currentRowOf(m_setup.pdoList);
    mwin_mpdocontent_modelselrow = capturedEntryRow();
    const PdoRow pdo = capturedPdo();
    fillForm(pdo, mwin_mpdocontent_modelselrow);
}

void PdoEditWin::captureProcessDataSelection()
{
    mwin_pdo_modelselrow = currentRowOf(m_setup.pdoList);
    mwin_pdocontent_modelselrow = capturedEntryRow();
    const PdoRow pdo = capturedPdo();
    fillForm(pdo, mwin_pdocontent_modelselrow);
}

// The PDO the captured rows address now; invalid when the file, device, module or PDO is gone.
PdoRow PdoEditWin::capturedPdo() const
{
    if (m_setup.modulePdo) {
        if (mwin_moduleparent_selnum < 0 || mwin_module_selnum < 0 || mwin_mpdo_modelselrow < 0 ||
            mwin_mpdocontent_modelselrow < 0)
            return {};
        struct_module *module = catalogueModule(mwin_currentfileindex, mwin_moduleparent_selnum, mwin_module_selnum);
        return module ? module_pdo_at_row(*module, mwin_mpdo_modelselrow) : PdoRow();
    }
    if (mwin_pdo_modelselrow < 0 || mwin_pdocontent_modelselrow < 0)
        return {};
    struct_EtherCatDevice *device = loaded_device_at(mwin_currentfileindex, mwin_currentdeviceindex);
    return device ? pdo_at_row(*device, mwin_pdo_modelselrow) : PdoRow();
}

void PdoEditWin::fillForm(const PdoRow &pdo, int entryRow)
{
    // The end row of the entry list addresses no entry: the form stays empty.
    if (!pdo.isValid() || entryRow < 0 || entryRow >= pdo.entryCount())
        return;
    const PdoEntryFields entry = pdo.entry(entryRow);
    ui->Index->setText(xmlGetStringuint(entry.index));
    ui->Subindex->setText(QString::number(entry.subIndex));
    ui->Size->setText(QString::number(double(bytebit_from_bits(entry.bitLen)), 'f', 2));
    ui->Name->setText(shown_text(entry.name));
    ui->Type->setText(shown_text(entry.dataType));
    ui->Default->setText(QString::number(entry.defaultData));
    for (const PdoLinkType &type : pdo_link_types(pdo.isOutput()))
        ui->LinkTo->addItem(QString::fromLatin1(type.name), type.value);
    // A Linkto the list lacks leaves no current item, and Save then stores 0 ("NONE Type").
    ui->LinkTo->setCurrentIndex(ui->LinkTo->findData(entry.linkto));
}

// Rows Save writes: every selected entry row when opened for several entries, else the captured one.
QList<int> PdoEditWin::rowsToStore(const PdoRow &pdo) const
{
    QList<int> rows;
    if (m_setup.multipleEntries) {
        const QAbstractItemView *view = m_setup.entryList;
        if (view && view->selectionModel())
            for (const QModelIndex &index : view->selectionModel()->selectedIndexes())
                if (index.isValid() && index.row() < pdo.entryCount() && !rows.contains(index.row()))
                    rows << index.row();
    } else {
        const int row = m_setup.modulePdo ? mwin_mpdocontent_modelselrow : mwin_pdocontent_modelselrow;
        if (row < pdo.entryCount())
            rows << row;
    }
    return rows;
}

void PdoEditWin::on_PdoSavebutton_clicked()
{
    if (parentWidget() && loaded_device_at(mwin_currentfileindex, mwin_currentdeviceindex)) {
        PdoRow pdo = capturedPdo();
        if (pdo.isValid())
            for (int row : rowsToStore(pdo))
                pdo.setEntryLinkto(row, LinkToindex);
    }
    close();
}

void PdoEditWin::on_CancelButton_clicked()
{
    close();
}

void PdoEditWin::on_LinkTo_currentIndexChanged(int index)
{
    bool isNumber = false;
    const int value = index < 0 ? 0 : ui->LinkTo->itemData(index).toInt(&isNumber);
    LinkToindex = isNumber ? value : 0;
}

void PdoEditWin::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit sendTextToParent(QStringLiteral("Hello parent"));
}
