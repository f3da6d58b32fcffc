#include "platform/qt_message_box.h"

#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>

namespace platform {
namespace {

// QMessageBox wraps any text wider than about 500 pixels. A prompt laid out
// in lines keeps its lines, as long as the box still fits the screen.
class LinedMessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!label || !label->wordWrap() || !text().contains(QLatin1Char('\n'))) {
            return;
        }
        label->setWordWrap(false);
        layout()->activate();
        const QSize size = layout()->totalMinimumSize();
        if (screen() && size.width() > screen()->availableGeometry().width()) {
            label->setWordWrap(true);
            return;
        }
        setFixedSize(size);
    }
};

}  // namespace

QString toDisplayText(std::string_view text) {
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

void QtMessageBox::show(std::string_view prompt, int kind, std::string_view title) {
    QString text = toDisplayText(prompt);
    // A carriage return after the last line ends that line; Qt would show an
    // empty line below it.
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    LinedMessageBox box(kind == kWarning ? QMessageBox::Warning : QMessageBox::Information,
                        toDisplayText(title), text, QMessageBox::Ok, parent_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace platform
