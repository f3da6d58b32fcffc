#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <functional>

// Whether what a tab shows can be seen in the room it has: every value lies
// inside the window across, and where it lies below or above what shows, a
// vertical scroll bar reaches it. Nothing is to be reached by scrolling
// sideways.
namespace fit {

// Why `rect`, in `w`'s own coordinates, is out of reach; empty where it is
// in reach. Each scroll area it stands in must hold it across, and either
// hold it down or scroll far enough; the window must hold it across.
inline QString outOfReach(const QWidget* w, QRect rect, const QString& what) {
    const QWidget* at = w;
    while (at) {
        const QWidget* parent = at->parentWidget();
        const auto* area =
            parent ? qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
        if (at->isWindow() || !parent) {
            if (rect.left() < 0 || rect.right() >= at->width()) {
                return what + QStringLiteral(": cut across by the window (%1..%2 of %3)")
                                  .arg(rect.left())
                                  .arg(rect.right())
                                  .arg(at->width());
            }
            if (rect.top() < 0 || rect.bottom() >= at->height()) {
                return what + QStringLiteral(": below the window (%1..%2 of %3)")
                                  .arg(rect.top())
                                  .arg(rect.bottom())
                                  .arg(at->height());
            }
            return {};
        }
        rect.translate(at->pos());
        // `rect` is now in `parent`'s coordinates; a scroll area's viewport
        // shows its content through its scroll bars.
        if (area && parent == area->viewport()) {
            const QScrollBar* h = area->horizontalScrollBar();
            const QScrollBar* v = area->verticalScrollBar();
            if (h->maximum() > 0 && h->isVisible()) {
                return what + QStringLiteral(": in a scroll area that scrolls sideways");
            }
            if (rect.left() < 0 || rect.right() >= parent->width()) {
                return what + QStringLiteral(": cut across by a scroll area");
            }
            // Scrolled to either end, the whole content passes the viewport.
            const int reach = v->isVisible() ? v->maximum() - v->minimum() : 0;
            if (rect.top() + v->value() < 0 || rect.bottom() - reach > parent->height()) {
                return what + QStringLiteral(": past a scroll area's reach");
            }
            rect = QRect(rect.left(), 0, rect.width(), std::min(rect.height(), parent->height()));
        }
        at = parent;
    }
    return {};
}

// The same for one widget, which must also be shown.
inline QString outOfReach(const QWidget* w, const QString& what) {
    if (!w->isVisible()) {
        return what + QStringLiteral(": not shown");
    }
    return outOfReach(w, w->rect(), what);
}

// Why a control does not show whole where it stands: out of reach, or its
// text wider or, wrapped, taller than the control; empty when it shows. A
// field or box may be narrower than it asks for, never than its least.
inline QString notWhole(const QWidget* w) {
    const QString name = w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName();
    if (const QString why = outOfReach(w, name); !why.isEmpty()) {
        return why;
    }
    QSize need = w->minimumSizeHint();
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        need =
            label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->sizeHint();
    } else if (qobject_cast<const QAbstractButton*>(w)) {
        need = w->sizeHint();
    }
    if (need.width() > w->width() || need.height() > w->height()) {
        return name + QStringLiteral(": needs %1 x %2, has %3 x %4")
                          .arg(need.width())
                          .arg(need.height())
                          .arg(w->width())
                          .arg(w->height());
    }
    return {};
}

// Each cell of `table` in the columns `values` chooses, against its
// viewport: its own scroll bars, then the table's place in the window.
inline QStringList unreachableCells(const QTableView* table,
                                    const std::function<bool(int column)>& values) {
    QStringList out;
    const QAbstractItemModel* model = table->model();
    const QWidget* port = table->viewport();
    const QScrollBar* h = table->horizontalScrollBar();
    if (h->isVisible() && h->maximum() > 0) {
        out << table->objectName() + QStringLiteral(": scrolls sideways");
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            if (!values(c) || table->isColumnHidden(c) || table->isRowHidden(r)) {
                continue;
            }
            const QModelIndex index = model->index(r, c);
            const QString what = QStringLiteral("%1 (%2, %3) «%4»")
                                     .arg(table->objectName())
                                     .arg(r)
                                     .arg(c)
                                     .arg(index.data().toString());
            QRect cell = table->visualRect(index);
            if (cell.isEmpty()) {
                continue;  // a cell a span covers
            }
            if (cell.left() < 0 || cell.right() >= port->width()) {
                out << what + QStringLiteral(": cut across by the table");
                continue;
            }
            // The table's own scroll bar brings any row into its viewport.
            cell.moveTop(std::clamp(cell.top(), 0, std::max(0, port->height() - cell.height())));
            cell.setHeight(std::min(cell.height(), port->height()));
            if (const QString why = outOfReach(port, cell, what); !why.isEmpty()) {
                out << why;
            }
        }
    }
    return out;
}

}  // namespace fit
