// The window on the real xcb platform, at the scale factor the environment
// asks for: every caption and initial text must still show whole.

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>

#include "tests/ui/form_fixture.h"

namespace {

// What the environment asks for; 1 without QT_SCALE_FACTOR.
qreal requestedScale() {
    bool ok = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 1.0;
}

QString tooWide(const QWidget* w, const QString& text, int need, int room) {
    return QStringLiteral("%1 \"%2\": %3 > %4").arg(w->objectName(), text).arg(need).arg(room);
}

// The controls whose caption or text does not fit inside them.
QStringList misfits(const QWidget* form) {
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

}  // namespace

class XcbFormTest : public QObject {
    Q_OBJECT

private slots:
    void runsOnXcbAtTheRequestedScale();
    void everyCaptionFitsItsControl();
};

void XcbFormTest::runsOnXcbAtTheRequestedScale() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    FormFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QCOMPARE(f.form->devicePixelRatioF(), requestedScale());
    QCOMPARE(f.form->size(), QSize(312, 238));
}

void XcbFormTest::everyCaptionFitsItsControl() {
    FormFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QVERIFY2(QFontInfo(f.form->font()).family().contains(QLatin1String("DejaVu")),
             qPrintable(QFontInfo(f.form->font()).family()));
    const QStringList bad = misfits(f.form.get());
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QStringLiteral("; "))));
}

QTEST_MAIN(XcbFormTest)
#include "xcb_form_test.moc"
