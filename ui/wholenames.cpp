#include "ui/wholenames.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The widest item under `parent` (its rows and theirs), each at its depth below the tree's root, as the tree's
// delegate draws it: text, check box and margins.
int widestItem(const QTreeView *tree, const QModelIndex &parent, int depth, const QStyleOptionViewItem &option)
{
    const QAbstractItemModel *model = tree->model();
    int widest = 0;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const int own = tree->itemDelegate(index)->sizeHint(option, index).width() + tree->indentation() * depth;
        widest = std::max({widest, own, widestItem(tree, index, depth + 1, option)});
    }
    return widest;
}

// The widths the window gave the columns, kept on the header the first time its columns are fitted: no fit makes a
// column narrower, unless the view has no room for them (a wide style or font on a small window).
QList<int> leastWidths(QHeaderView *header)
{
    const char *const name = "oxlLeastColumnWidths";
    QList<int> widths = header->property(name).value<QList<int>>();
    if (widths.size() != header->count()) {
        widths.clear();
        for (int column = 0; column < header->count(); ++column)
            widths << header->sectionSize(column);
        header->setProperty(name, QVariant::fromValue(widths));
    }
    return widths;
}

// Fits the columns again whenever the view's visible width changes: rows that bring a row header or a scroll bar
// with them narrow it once the view has laid them out, and so does a smaller window.
class FitColumnsOnResize : public QObject
{
public:
    FitColumnsOnResize(const QAbstractItemView *view, QHeaderView *header) : QObject(header), view(view), header(header)
    {
        setObjectName(objectNameOfIt());
        view->viewport()->installEventFilter(this);
    }
    // It is found by its name: it has no meta-object of its own to be found by its class.
    static QString objectNameOfIt() { return QStringLiteral("fitColumnsOnResize"); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            fit_columns_to_share(view, header);
        return false;
    }

private:
    const QAbstractItemView *view;
    QHeaderView *header;
};

} // namespace

int device_tree_names_width(const QTreeWidget *tree)
{
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.font = tree->font();
    option.fontMetrics = tree->fontMetrics();
    const int widest = widestItem(tree, QModelIndex(), tree->rootIsDecorated() ? 1 : 0, option);
    return widest + 2 * tree->frameWidth() + tree->verticalScrollBar()->sizeHint().width();
}

void fit_columns_to_share(const QAbstractItemView *view, QHeaderView *header)
{
    const int last = header->count() - 1;
    if (last < 1)
        return;
    const QList<int> least = leastWidths(header);
    if (!header->findChild<QObject *>(FitColumnsOnResize::objectNameOfIt(), Qt::FindDirectChildrenOnly))
        new FitColumnsOnResize(view, header);
    // The columns before the last share the view's width, less what the last one's header needs: each takes what
    // its contents need (at least its first width) up to an equal part of what is left, the narrow ones first, so that
    // what they leave goes to the wide ones. The last column stretches over what the others leave, but not below the
    // width it was given: it is given its header's width first.
    std::vector<std::pair<int, int>> needs; // (width needed, column)
    for (int column = 0; column < last; ++column)
        needs.emplace_back(std::max(view->sizeHintForColumn(column), header->sectionSizeHint(column)), column);
    std::sort(needs.begin(), needs.end());
    header->resizeSection(last, header->sectionSizeHint(last));
    int left = view->viewport()->width() - header->sectionSizeHint(last);
    int wanting = last;
    for (const auto &[needed, column] : needs) {
        const int share = std::max(left / wanting, header->minimumSectionSize());
        const int width = std::min(std::max(least.at(column), needed), share);
        header->resizeSection(column, width);
        left -= width;
        --wanting;
    }
}
