// The window on the real xcb platform, at the scale factor the environment
// asks for: every caption and initial text must still show whole.

#include <QApplication>
#include <QFontInfo>
#include <QTest>

#include "tests/ui/caption_fit.h"
#include "tests/ui/form_fixture.h"

namespace {

// What the environment asks for; 1 without QT_SCALE_FACTOR.
qreal requestedScale() {
    bool ok = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 1.0;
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
