/*
 * Builds an EtherCAT device in memory and puts it into a real MainWindow, so that no fixture file
 * has to be parsed. The small builders in the unnamed namespace fill one model struct each, and
 * tabsFixtureFile() assembles them. loadAndSelect() hands a file to the window through the model's
 * globals, then works on its tree like a user. The remaining functions trigger slots, select rows
 * and turn table cells or recorded dialogs into plain strings that a test can compare.
 */
#include "tests/gui/guisupport_tabs.h"

#include "ui/mainwindow.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QMetaObject>
#include <QStandardItemModel>
#include <QTreeWidget>

QStringList boxes(const FakeDialogs &dialogs)
{
    // Records are taken whatever their kind, so a recorded file dialog gets an entry too; details
    // and dir are left out.
    QStringList texts;
    for (const FakeDialogs::Shown &box : dialogs.shown)
        texts << box.title + QLatin1Char('|') + box.text;
    return texts;
}

namespace {

struct_SM syncManager(std::uint8_t number, std::uint16_t start, std::uint32_t control, const char *name,
                      std::uint8_t type, float length)
{
    struct_SM sm;
    sm.SM = number;
    sm.Attributes.StartAddress = start;
    sm.Attributes.ControlByte = control;
    sm.Attributes.MinSize = 34;
    sm.Attributes.MaxSize = 128;
    sm.Attributes.DefaultSize = 128;
    sm.Name = name;
    // The cast accepts a bare number, which lets the fixture pass 0 for its last sync manager.
    sm.Smtype = enum_OXL_SMFMMU_TYPE(type);
    sm.Length = length;
    return sm;
}

struct_EntryPDOContent entry(std::uint16_t index, std::uint32_t subIndex, int bits, float offs, const char *name,
                             const char *type, int linkto = 0)
{
    struct_EntryPDOContent e;
    e.Index = index;
    e.SubIndex = subIndex;
    e.Bitlen = bits;
    e.Offs = offs;
    e.Name = name;
    e.DataType = type;
    e.Linkto = linkto;
    return e;
}

struct_PDOList pdo(std::uint16_t index, const char *name, int sm, float size, QVector<struct_EntryPDOContent> entries)
{
    struct_PDOList p;
    p.IndexAttributes.Index = index;
    p.Name = name;
    p.Attributes.SM = sm;
    p.Size = size;
    p.Entry.vPdo_c = entries;
    return p;
}

// Nothing ties `bytes`, `data` and `strData` together, so the caller keeps them in step: 0x1600 in
// 4 bytes is "00160000", low byte first.
struct_InitCmd command(NMTOKEN transition, std::uint16_t index, std::uint8_t subIndex, std::uint16_t bytes,
                       std::uint32_t data, const char *strData, const char *comment)
{
    struct_InitCmd c;
    c.Transition = transition;
    c.Index = index;
    c.SubIndex = subIndex;
    c.DataBytes = bytes;
    c.Data = data;
    c.strData = strData;
    c.Comment = comment;
    return c;
}

} // namespace

struct_FilenameDevice tabsFixtureFile()
{
    struct_EtherCatDevice device;
    device.Name = "Tabs Drive";
    device.vSM = {syncManager(0, 0x1000, 0x26, "MBoxOut", 1, 128), syncManager(1, 0x1080, 0x22, "MBoxIn", 2, 128),
                  syncManager(2, 0x1100, 0x64, "Outputs", 3, 99), syncManager(3, 0, 0, "Inputs", 4, 99),
                  syncManager(4, 0x1200, 0x20, "", 0, 5)};
    Struct_Fmmu outputs;
    outputs.m_Name = "Outputs";
    outputs.m_Sm = 2;
    outputs.m_OpOnly = true;
    Struct_Fmmu inputs;
    inputs.m_Name = "Inputs";
    inputs.m_Sm = 3;
    inputs.m_Su = 1;
    device.vFmmu = {outputs, inputs};

    device.RxPdo.vpdo = {pdo(0x1600, "Outputs A", 2, 2.0f, {entry(0x7000, 1, 16, 0.0f, "Control word", "UINT")}),
                         pdo(0x1601, "Outputs B", 2, 4.0f, {entry(0x7010, 1, 32, 0.0f, "Target", "DINT", -1)}),
                         pdo(0x1602, "Empty", -1, 0.0f, {})};
    // These flags are set by position because pdo() has no parameters for them; reordering the
    // list above would move them to another PDO.
    device.RxPdo.vpdo[0].Attributes.Fixed = true;
    device.RxPdo.vpdo[0].Attributes.Mandatory = true;
    device.RxPdo.vpdo[1].Attributes.Mandatory = true;
    // Offsets and sizes read as bytes.bits. In 0x1a00 the 1-bit entry puts the next at 0.1, 12
    // more bits make 13, so the gap starts at 1.5, and its 4 bits bring the total to 17, hence
    // size 2.1.
    device.TxPdo.vpdo = {
        pdo(0x1a00, "Inputs A", 3, 2.1f,
            {entry(0x6000, 1, 1, 0.0f, "Input 1", "BOOL", -1), entry(0x6000, 2, 12, 0.1f, "Value", "UINT12", -3),
             entry(0, 0, 4, 1.5f, "", "", 5)}),
        pdo(0x1a01, "Inputs B", -1, 6.0f,
            {entry(0x6010, 1, 16, 0.0f, "Status", "UINT"), entry(0x6010, 2, 32, 2.0f, "Position", "DINT")}),
        pdo(0x1a02, "Inputs C", 2, 1.0f, {entry(0x6020, 1, 8, 0.0f, "Byte", "USINT")})};
    device.TxPdo.vpdo[2].Attributes.SU = 1;
    auto &coe = device.Mailbox.COE.Attributes;
    coe.SdoInfo = true;
    coe.PdoAssign = true;
    coe.PdoConfig = false;
    device.Mailbox.COE.InitCmd.vinitcmd = {command(PS, 0x1c12, 0, 1, 0, "00", "clear pdo 0x1c12 entry"),
                                           command(PS, 0x1c12, 0, 4, 0x1600, "00160000", "download pdo 0x1c12 index"),
                                           command(PS, 0x1c13, 0, 1, 0, "00", "DOWNLOAD PDO 0x1C13 INDEX"),
                                           command(SP, 0x6060, 0, 1, 8, "08", "Mode of operation")};
    device.Mailbox.COE.InitCmd.vinitcmd[3].bIfCA = 1;
    device.Mailbox.EOE.InitCmd.vinitcmd = {command(IP, 0, 0, 0, 0, "", ""),
                                           command(IP, 0, 0, 2, 0, "", "download pdo eoe")};

    struct_FilenameDevice file;
    file.xmlfilepath = "/fixtures/tabs-device.xml";
    // The list takes a copy, so every change to `device` has to come before this line.
    file.device = {device};
    return file;
}

void loadAndSelect(MainWindow &window, const struct_FilenameDevice &file)
{
    g_xmlfiledevices = {file};
    // Cleared before the refresh, since indexes left from an earlier file may not fit the new
    // list.
    currentfileindex = -1;
    currentdeviceindex = -1;
    g_bpdoormodulepdo = false;
    g_bpdoMultiplechoice = false;
    window.DeviceDisplayUpdate();
    auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("DeviceTree"));
    // Looked up only after the refresh, and `file` must hold at least one device for this child to
    // exist.
    QTreeWidgetItem *item = tree->topLevelItem(0)->child(0);
    gui::clickItem(tree, item);
}

void runSlot(MainWindow &window, const char *slot)
{
    // Looks the slot up by its bare name, without parentheses or arguments; called from the
    // window's own thread, it returns once the slot has finished.
    const bool found = QMetaObject::invokeMethod(&window, slot);
    Q_ASSERT_X(found, "runSlot", slot);
    Q_UNUSED(found);
}

QString cellText(QAbstractItemView *view, int row, int column)
{
    auto *model = qobject_cast<QStandardItemModel *>(view->model());
    const QStandardItem *item = model ? model->item(row, column) : nullptr;
    return item ? item->text() : QStringLiteral("<none>");
}

QStringList rowTexts(QAbstractItemView *view, int row)
{
    QStringList texts;
    for (int column = 0; column < view->model()->columnCount(); ++column)
        texts << cellText(view, row, column);
    return texts;
}

void selectRows(QAbstractItemView *view, const QList<int> &rows)
{
    QItemSelectionModel *selection = view->selectionModel();
    // Drops the selection but not the current index, so with an empty `rows` the old current cell
    // stays.
    selection->clearSelection();
    bool first = true;
    for (int row : rows) {
        const QModelIndex index = view->model()->index(row, 0);
        const auto flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        // Only the first row goes through setCurrentIndex(); select() adds the others without
        // moving the current index. Rows {2, 0} leave both selected and row 2 current.
        if (first)
            selection->setCurrentIndex(index, flags);
        else
            selection->select(index, flags);
        first = false;
    }
}

QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}
