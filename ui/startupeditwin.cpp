#include "ui/startupeditwin.h"
#include "ui_startupeditwin.h"

#include "derive/showntext.h"
#include "derive/viewrows.h"
#include "esi/xmlcharconversion.h"
#include "ui/editorsupport.h"

#include <QCloseEvent>

namespace {

StartupRow commandAt(int file, int device, int row)
{
    struct_EtherCatDevice *selected = loaded_device_at(file, device);
    return selected ? startup_at_row(*selected, row) : StartupRow();
}

// A text that is not an unsigned decimal number gives 0.
std::uint32_t decimalOf(const QLineEdit *edit)
{
    return edit->text().toUInt(nullptr, 10);
}

} // namespace

Startupeditwin::Startupeditwin(QWidget *parent, const QAbstractItemView *startupView)
    : QWidget(parent), ui(new Ui::Startupeditwin)
{
    ui->setupUi(this);
    if (parent && currentfileindex >= 0 && currentdeviceindex >= 0) {
        mwin_currentfileindex = currentfileindex;
        mwin_currentdeviceindex = currentdeviceindex;
        mwin_startup_modelselrow = currentRowOf(startupView);
        const StartupRow row = commandAt(mwin_currentfileindex, mwin_currentdeviceindex, mwin_startup_modelselrow);
        if (row.isValid()) {
            const StartupCommandFields command = row.fields();
            ui->Transition->setText(QString::number(command.transition));
            ui->Index->setText(xmlGetStringuint(command.index));
            ui->SubIndex->setText(QString::number(command.subIndex));
            ui->Datalen->setText(QString::number(command.dataBytes));
            ui->Data->setText(QString::number(command.data));
            ui->Comment->setText(shown_text(command.comment));
            ui->bIfCA->setText(QString::number(command.bIfCA));
        }
    }
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    // Each opening creates a new editor; a closed one is not needed again.
    setAttribute(Qt::WA_DeleteOnClose);
}

Startupeditwin::~Startupeditwin() = default;

void Startupeditwin::on_StartupSavebutton_clicked()
{
    const StartupRow row = parentWidget()
                               ? commandAt(mwin_currentfileindex, mwin_currentdeviceindex, mwin_startup_modelselrow)
                               : StartupRow();
    if (row.isValid()) {
        // The index field takes the 0x form it was filled with as well as a decimal number; the others are
        // decimal only. The data text is rebuilt from the number, so anything beyond 32 bits is dropped.
        const std::uint32_t index = xmlGetuintString(ui->Index->text());
        const std::uint32_t data = decimalOf(ui->Data);
        row.storeEdited(index, decimalOf(ui->SubIndex), decimalOf(ui->Datalen), data, xmlGetStringuintBytes(data));
    }
    close();
}

void Startupeditwin::on_StartupCancelButton_clicked()
{
    close();
}

void Startupeditwin::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit StartupsendTextToParent(QStringLiteral("Hello parent"));
}
