/*
 * Turns PDO and entry data into table rows, and offers a pop-up menu and column sizing for the
 * same tables. Numbers become text in the cell helpers, so the models hold strings and would sort
 * as strings. The cells are allocated here and belong to the model once they are added to it.
 */
#include "ui/editorsupport.h"

#include "derive/bytebit.h"
#include "derive/showntext.h"
#include "esi/xmlcharconversion.h"

#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>

void popupCommandMenu(QWidget *parent, const QList<QPair<QString, std::function<void()>>> &commands)
{
    // popup() returns at once and a command runs later from the event loop, so each connection
    // keeps its own copy. With `parent` as context, no command runs after it is destroyed.
    auto *menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto &command : commands)
        QObject::connect(menu->addAction(command.first), &QAction::triggered, parent, command.second);
    menu->popup(QCursor::pos());
}

void widenColumnsToContents(QTableView *view)
{
    const int last = view->model()->columnCount() - 1;
    for (int column = 0; column < last; ++column) {
        // QTableView makes sizeHintForColumn protected, but the base class has it public; the call
        // is virtual, so the table's own version still runs.
        const int needed = qMax(static_cast<QAbstractItemView *>(view)->sizeHintForColumn(column),
                                view->horizontalHeader()->sectionSizeHint(column));
        if (needed > view->columnWidth(column))
            view->setColumnWidth(column, needed);
    }
}

QStandardItem *textCell(const QString &text)
{
    return new QStandardItem(shown_text(text));
}

QStandardItem *hexCell(std::uint32_t value)
{
    return new QStandardItem(xmlGetStringuint(value));
}

QStandardItem *decimalCell(qint64 value)
{
    return new QStandardItem(QString::number(value));
}

QStandardItem *byteBitCell(float value)
{
    // Two decimals also hide the float's inexactness: 2.1f is about 2.0999999 and shows as 2.10.
    return new QStandardItem(QString::number(double(value), 'f', 2));
}

QList<QStandardItem *> pdoListCells(const PdoRow &pdo, std::uint32_t shownIndex)
{
    // A PDO that is both shows "FM", one that is neither an empty cell.
    const QString flags = QLatin1String(pdo.fixed() ? "F" : "") + QLatin1String(pdo.mandatory() ? "M" : "");
    return {hexCell(shownIndex),
            byteBitCell(pdo.size()),
            textCell(QString::fromUtf8(pdo.name())),
            textCell(flags),
            textCell(pdo.sm() >= 0 ? QString::number(pdo.sm()) : QString()),
            decimalCell(pdo.su())};
}

namespace {

// The length is a bit count and is converted (12 bits become 1.4); the offset already is a
// byte.bit value.
QList<QStandardItem *> entryCells(const PdoEntryFields &entry)
{
    // A gap entry (index 0) shows 0x00:0.
    return {textCell(xmlGetStringuint(entry.index) + QLatin1Char(':') + QString::number(entry.subIndex)),
            byteBitCell(bytebit_from_bits(entry.bitLen)),
            byteBitCell(entry.offs),
            textCell(QString::fromUtf8(entry.name)),
            textCell(QString::fromUtf8(entry.dataType)),
            textCell(QString::fromLatin1(pdo_link_text(entry.linkto))),
            decimalCell(entry.defaultData)};
}

} // namespace

void showPdoEntries(QStandardItemModel &model, QLabel *label, const PdoRow &pdo)
{
    // Unlike clear(), removing the rows keeps the column headers.
    model.removeRows(0, model.rowCount());
    if (!pdo.isValid())
        return;
    label->setText(QLatin1Char('(') + xmlGetStringuint(pdo.index()) + QLatin1Char(')'));
    const int entries = pdo.entryCount();
    if (entries == 0)
        return;
    for (int position = 0; position < entries; ++position)
        model.appendRow(entryCells(pdo.entry(position)));
    // The end row: where the next entry would start, the last entry's offset plus its size. Added in bits, as
    // byte.bit values do not add as decimals (0.7 + 1 bit is 1.0, not 0.8).
    const PdoEntryFields last = pdo.entry(entries - 1);
    // An entry at 2.6 with 4 bits ends at 22 + 4 = 26 bits, which is 3.2.
    const float end = bytebit_from_bits(bytebit_to_bits(last.offs) + last.bitLen);
    const int endRow = model.rowCount();
    model.insertRow(endRow);
    // Column 2 is where entryCells puts the offset. The row's other cells have no item, so item()
    // returns nullptr for them.
    model.setItem(endRow, 2, textCell(QString::asprintf("%f", double(end))));
}
