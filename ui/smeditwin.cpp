/*
 * Fills a dialog from one sync manager and writes its minimum size back on save. The constructor
 * records the selection as indexes, and saving looks the entry up again through syncManagerAt
 * rather than keeping a pointer. Both buttons end in close(), which leads to closeEvent and its
 * signal.
 */
#include "ui/smeditwin.h"
#include "ui_smeditwin.h"

#include "ui/editorsupport.h"

#include <QCloseEvent>

namespace {

// Null when no device is loaded there or the row is outside vSM, including -1 for no selection.
// The pointer leads into vSM, so use it before the list changes.
struct_SM *syncManagerAt(int file, int device, int row)
{
    struct_EtherCatDevice *selected = loaded_device_at(file, device);
    if (!selected || row < 0 || row >= selected->vSM.size())
        return nullptr;
    return &selected->vSM[row];
}

} // namespace

Smeditwin::Smeditwin(QWidget *parent, const QAbstractItemView *smView) : QWidget(parent), ui(new Ui::Smeditwin)
{
    ui->setupUi(this);
    if (parent && currentfileindex >= 0 && currentdeviceindex >= 0) {
        mwin_currentfileindex = currentfileindex;
        mwin_currentdeviceindex = currentdeviceindex;
        mwin_sm_modelselrow = currentRowOf(smView);
        if (const struct_SM *sm = syncManagerAt(mwin_currentfileindex, mwin_currentdeviceindex, mwin_sm_modelselrow)) {
            ui->Sm->setText(QString::number(sm->SM));
            ui->StartAddress->setText(QString::number(sm->Attributes.StartAddress));
            ui->Length->setText(QString::asprintf("%f", double(sm->Length)));
            ui->Data->setText(QString::number(sm->Attributes.ControlByte));
            ui->MinSize->setText(QString::number(sm->Attributes.MinSize));
            ui->MaxSize->setText(QString::number(sm->Attributes.MaxSize));
            ui->DefaultSize->setText(QString::number(sm->Attributes.DefaultSize));
        }
    }
    // Qt::Dialog makes this a window of its own although it has a parent.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    // Each opening creates a new editor; a closed one is not needed again.
    setAttribute(Qt::WA_DeleteOnClose);
}

Smeditwin::~Smeditwin() = default;

void Smeditwin::on_SmSavebutton_clicked()
{
    // Only the minimum size is stored; the other fields are shown for information.
    struct_SM *sm =
        parentWidget() ? syncManagerAt(mwin_currentfileindex, mwin_currentdeviceindex, mwin_sm_modelselrow) : nullptr;
    // Text that is no unsigned decimal number gives 0; the cast keeps the low 16 bits, so 65537
    // becomes 1.
    if (sm)
        sm->Attributes.MinSize = std::uint16_t(ui->MinSize->text().toUInt(nullptr, 10));
    close();
}

void Smeditwin::on_SmCancelButton_clicked()
{
    close();
}

void Smeditwin::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Sent after saving and cancelling alike.
    emit SmsendTextToParent(QStringLiteral("Hello parent"));
}
