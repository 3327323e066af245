#pragma once
// Widths that show names whole: the device tree's for its longest name, and item view columns grown to their
// contents within their share of the view.

class QAbstractItemView;
class QHeaderView;
class QTreeWidget;

// The width the device tree needs to show every item's text whole: the widest item with its indentation and check
// box, the tree's frame and a vertical scroll bar.
int device_tree_names_width(const QTreeWidget *tree);

// Grows each column but the last (which stretches) to its contents and header, up to its share of the view's width
// (narrow columns get what they need, wide ones share the rest), now and whenever the view's width changes; the
// widths the columns had at the first fit stay their minimum.
void fit_columns_to_share(const QAbstractItemView *view, QHeaderView *header);
