// The CoE tab: the selected device's object dictionary, one row per object and, below it, the sub-index rows
// worked out from the object's data type.
#include "ui/mainwindow.h"
#include "ui_mainwindow.h"

#include "esi/xmlcharconversion.h"

#include <algorithm>

namespace {

enum CoeColumn
{
    IndexColumn,
    NameColumn,
    FlagsColumn,
    BitSizeColumn,
    TypeColumn,
    ValueColumn,
};

// A CoE sub-index is 8 bits wide: an array cannot have rows beyond sub-index 255, whatever its Elements claims.
constexpr std::int64_t kLastSubIndex = 255;

std::uint32_t numberOf(const QByteArray &text)
{
    return xmlGetuintString(QString::fromUtf8(text));
}

QString accessText(const Flags &flags)
{
    return xmlGetStringEnumNmtoken(flags.Access);
}

// The Value column: the default text of string types, else the default number.
QString defaultText(const QByteArray &type, const struct_ObjectInfo &info)
{
    return type.contains("STRING") ? QString::fromUtf8(info.DefaultString) : QString::number(info.DefaultValue);
}

} // namespace

void MainWindow::device_CoE_display()
{
    const struct_EtherCatDevice *device = selectedDevice();
    if (!device)
        return;
    ui->CoeTree->clear();
    coe_expanding_types.clear();
    for (const str_Object &object : device->Dictionary.vobject) {
        const QString pattern = xmlGetStringuint(object.index) + QLatin1String(":%1");
        auto *row = new QTreeWidgetItem(ui->CoeTree);
        row->setText(IndexColumn, pattern.arg(0));
        row->setText(NameColumn, QString::fromUtf8(object.Name));
        row->setText(FlagsColumn, accessText(object.flags));
        row->setText(BitSizeColumn, QString::number(object.BitSize));
        row->setText(TypeColumn, object.Type.contains("DT") ? QString() : QString::fromUtf8(object.Type));
        row->setText(ValueColumn, defaultText(object.Type, object.Info));
        device_datatypeScan(pattern, object.Type, row);
        row->setExpanded(true);
    }
    fitCoeColumns();
}

void MainWindow::device_datatypeScan(const QString &indexstr, const QByteArray &Type, QTreeWidgetItem *item)
{
    const struct_EtherCatDevice *device = selectedDevice();
    // A type that (through its sub-items) contains itself would expand without end; it is expanded once.
    if (!device || !item || !Type.contains("DT") || coe_expanding_types.contains(Type))
        return;
    coe_expanding_types.append(Type);
    for (const str_DataTypes &type : device->Dictionary.vdatatype) {
        if (type.Name != Type)
            continue;
        // The object whose per-sub-index infos hold the defaults: DT1018 describes object 0x1018.
        const unsigned object = numberOf(type.Name);
        for (int position = 0; position < type.vsubitem.size(); ++position) {
            const DataTypeSubItem &sub = type.vsubitem.at(position);
            if (position == 0) {
                // The first sub-item (the number of entries) is shown in the object's own row.
                item->setText(ValueColumn, defaultText(sub.Type, device_objectInfo(object, sub.SubIdx)));
                continue;
            }
            if (sub.Type.contains("DT")) {
                device_datatypeScan(indexstr, sub.Type, item);
                continue;
            }
            auto *row = new QTreeWidgetItem(item);
            row->setText(IndexColumn, indexstr.arg(sub.SubIdx));
            row->setText(NameColumn, QString::fromUtf8(sub.Name));
            row->setText(FlagsColumn, accessText(sub.flag));
            row->setText(BitSizeColumn, QString::number(sub.BitSize));
            row->setText(TypeColumn, QString::fromUtf8(sub.Type));
            row->setText(ValueColumn, defaultText(sub.Type, device_objectInfo(object, sub.SubIdx)));
        }
        if (type.varrayinfo.isEmpty())
            continue;
        const ArrayInfo &array = type.varrayinfo.first();
        const std::int64_t last =
            std::min<std::int64_t>(std::int64_t(array.LBound) + array.Elements - 1, kLastSubIndex);
        const QString baseSize = QString::number(device_datatypeSize(type.BaseType));
        for (std::int64_t subIndex = array.LBound; subIndex <= last; ++subIndex) {
            auto *row = new QTreeWidgetItem(item);
            row->setText(IndexColumn, indexstr.arg(subIndex));
            row->setText(NameColumn, QStringLiteral("SubIndex %1").arg(subIndex));
            row->setText(FlagsColumn, item->text(FlagsColumn));
            row->setText(BitSizeColumn, baseSize);
            row->setText(TypeColumn, QString::fromUtf8(type.BaseType));
        }
    }
    coe_expanding_types.removeLast();
}

struct_ObjectInfo MainWindow::device_objectInfo(unsigned index, unsigned SubIdx)
{
    if (const struct_EtherCatDevice *device = selectedDevice()) {
        for (const str_Object &object : device->Dictionary.vobject) {
            if (object.index == index && SubIdx < unsigned(object.Info.vsubitem.size()))
                return object.Info.vsubitem.at(int(SubIdx)).Info.Info;
        }
    }
    return {};
}

int MainWindow::device_datatypeSize(const QByteArray &Type)
{
    if (const struct_EtherCatDevice *device = selectedDevice()) {
        for (const str_DataTypes &type : device->Dictionary.vdatatype) {
            if (type.Name == Type)
                return type.BitSize;
        }
    }
    return 0;
}

void MainWindow::fitCoeColumns()
{
    // "0x1c12:01" and "STRING(32)" say what a row is only whole: the index and type columns grow to their texts and
    // keep their width from one device to the next, so the columns do not jump while the user goes through a list.
    QTreeWidget *tree = ui->CoeTree;
    for (const int column : {IndexColumn, TypeColumn}) {
        const int shown = tree->columnWidth(column);
        tree->resizeColumnToContents(column);
        tree->setColumnWidth(column, std::max(shown, tree->columnWidth(column)));
    }
}
