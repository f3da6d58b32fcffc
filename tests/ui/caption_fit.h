#pragma once

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

// Whether every caption and initial text of a window shows whole, by the
// font metrics of the platform it runs on.

inline QString tooWide(const QWidget* w, const QString& text, int need, int room) {
    return QStringLiteral("%1 \"%2\": %3 > %4").arg(w->objectName(), text).arg(need).arg(room);
}

// The controls whose caption or text does not fit inside them.
inline QStringList misfits(const QWidget* form) {
    QStringList out;
    for (const QPushButton* b : form->findChildren<QPushButton*>()) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        const QFontMetrics fm(b->font());
        if (fm.horizontalAdvance(b->text()) > room.width() || fm.height() > room.height()) {
            out << tooWide(b, b->text(), fm.horizontalAdvance(b->text()), room.width());
        }
    }
    for (const QLineEdit* e : form->findChildren<QLineEdit*>()) {
        const QFontMetrics fm(e->font());
        const QRect room = e->contentsRect().marginsRemoved(e->textMargins());
        // The edit keeps a couple of pixels either side of its text.
        if (fm.horizontalAdvance(e->text()) + 4 > room.width() || fm.height() > room.height()) {
            out << tooWide(e, e->text(), fm.horizontalAdvance(e->text()) + 4, room.width());
        }
    }
    for (const QComboBox* c : form->findChildren<QComboBox*>()) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = true;
        const QRect room =
            c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        const QFontMetrics fm(c->font());
        for (int i = 0; i < c->count(); ++i) {
            if (fm.horizontalAdvance(c->itemText(i)) + 4 > room.width()) {
                out << tooWide(c, c->itemText(i), fm.horizontalAdvance(c->itemText(i)) + 4,
                               room.width());
            }
        }
    }
    for (const QLabel* l : form->findChildren<QLabel*>()) {
        const QFontMetrics fm(l->font());
        const QRect need = fm.boundingRect(l->contentsRect(), int(l->alignment()), l->text());
        // A one-character mark need only keep its ink inside; the author box
        // keeps its whole lines.
        const QRect ink = l->objectName() == QLatin1String("Label2")
                              ? need
                              : fm.tightBoundingRect(l->text()).translated(need.topLeft() +
                                                                           QPoint(0, fm.ascent()));
        if (!l->contentsRect().contains(ink)) {
            out << QStringLiteral("%1 \"%2\"").arg(l->objectName(), l->text());
        }
    }
    return out;
}
