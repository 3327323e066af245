// Finding a device in a large library: the filter line above the device tree, the tool tips of its items, and the
// keyboard, which shows the item it makes current as a click does.
#include "derive/devicefilter.h"
#include "derive/showntext.h"
#include "ui/devicefilter.h"
#include "ui/mainwindow.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QShortcut>

#include "esi/xmlcharconversion.h"
#include "oxl/modulereferences.h"
#include "ui/shownnames.h"

namespace {

QString nativePath(const QByteArray &path)
{
    return QDir::toNativeSeparators(QString::fromUtf8(path));
}

} // namespace

QString device_item_tool_tip(const struct_EtherCatDevice &device, const struct_FilenameDevice &file)
{
    const auto &identity = device.TypeAttributes;
    QString tip = QObject::tr("%1\nType: %2\nProduct code: %3\nRevision: %4\nFile: %5")
                      .arg(shown_name(device), shown_text(identity.type), xmlGetStringuint(identity.Product_Code),
                           xmlGetStringuint(identity.Revision_No), nativePath(file.xmlfilepath));
    const QString names = local_names_text(device.vName);
    if (!names.isEmpty())
        tip += QLatin1Char('\n') + QObject::tr("Names:") + QLatin1Char('\n') + names;
    for (const QString &warning : module_reference_warnings(file))
        tip += QLatin1Char('\n') + warning;
    return tip;
}

QString file_item_tool_tip(const struct_FilenameDevice &file)
{
    const int count = file.device.size();
    const QString devices = count == 1 ? QObject::tr("1 device") : QObject::tr("%1 devices").arg(count);
    QString tip = nativePath(file.xmlfilepath) + QLatin1Char('\n') + devices;
    const QStringList sources = module_reference_sources(file);
    if (!sources.isEmpty())
        tip += QLatin1Char('\n') + QObject::tr("Modules from:");
    for (const QString &source : sources)
        tip += QLatin1Char('\n') + nativePath(source.toUtf8());
    return tip;
}

// A kept position is scaled to the window it is restored into; one saved from a much wider window (or a tree dragged
// to its edge) would leave a tree too narrow to read or tabs squeezed off the screen.
bool MainWindow::keptTreeWidthFits() const
{
    const QList<int> sizes = ui->MainSplitter->sizes();
    const qint64 total = sizes.size() == 2 ? qint64(sizes.at(0)) + sizes.at(1) : 0;
    if (total <= 0)
        return false;
    const qint64 treeWidth = qint64(width()) * sizes.at(0) / total;
    constexpr int narrowestTree = 120;
    return treeWidth >= narrowestTree && 2 * treeWidth <= width();
}

void MainWindow::showEvent(QShowEvent *event)
{
    // At the first show without a usable splitter position kept from the last run, the tree takes a fifth of the
    // width and the tabs the rest; the splitter alone would give the tree no more than its narrow size hint.
    if (!splitterPlaced || !keptTreeWidthFits()) {
        ui->MainSplitter->setSizes({width() / 5, width() - width() / 5});
        splitterPlaced = true;
        treeWidthChosen = false;
    }
    fitTreeToNames();
    QMainWindow::showEvent(event);
}

void MainWindow::setupDeviceFilter()
{
    QLineEdit *filter = ui->DeviceFilter;
    filter->setToolTip(tr("Shows only the devices whose name, type, product code or revision contains the text "
                          "(Esc clears it).\nHidden devices keep their check marks: the export takes every ticked "
                          "device, shown or hidden."));
    connect(filter, &QLineEdit::textChanged, this, &MainWindow::applyDeviceFilter);
    auto *clearKey = new QShortcut(QKeySequence(Qt::Key_Escape), filter, nullptr, nullptr, Qt::WidgetShortcut);
    connect(clearKey, &QShortcut::activated, filter, &QLineEdit::clear);
}

void MainWindow::applyDeviceFilter()
{
    const QString text = ui->DeviceFilter->text();
    QTreeWidget *tree = ui->DeviceTree;
    for (int fileIndex = 0; fileIndex < tree->topLevelItemCount(); ++fileIndex) {
        QTreeWidgetItem *fileItem = tree->topLevelItem(fileIndex);
        // An item beyond the loaded files or devices has nothing to match: it is hidden.
        const FileFilterView view = deviceFilterIndex.view(fileIndex, text);
        for (int deviceIndex = 0; deviceIndex < fileItem->childCount(); ++deviceIndex)
            fileItem->child(deviceIndex)->setHidden(!view.devicesShown.value(deviceIndex, false));
        fileItem->setHidden(!view.fileShown);
    }
}

void MainWindow::connectDeviceTreeKeys()
{
    // The keyboard shows the item it makes current as a click does, and a mark toggled with the space key spreads
    // to the devices and the file as a click on the check box does.
    connect(ui->DeviceTree, &DeviceTreeWidget::currentItemMovedByKey, this,
            [this](QTreeWidgetItem *item) { device_information_display(item, 0); });
    connect(ui->DeviceTree, &DeviceTreeWidget::checkToggledByKey, this, [this](QTreeWidgetItem *item) {
        device_checked_updata(item);
        device_checkedparent_updata(item);
    });
}
