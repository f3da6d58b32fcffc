#include "platform/qt_message_box.h"

#include <QMessageBox>

namespace platform {

QString toDisplayText(std::string_view text) {
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

void QtMessageBox::show(std::string_view prompt, int kind, std::string_view title) {
    QMessageBox box(kind == kWarning ? QMessageBox::Warning : QMessageBox::Information,
                    toDisplayText(title),
                    toDisplayText(prompt), QMessageBox::Ok, parent_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace platform
