#include <QApplication>

#include "platform/message_sink.h"
#include "ui/Form1.h"
#include "ui/qt_message_box.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Form1 window;
    ui::QtMessageBox boxes(&window);
    platform::setMessageSink(&boxes);
    window.show();
    const int rc = app.exec();
    platform::setMessageSink(nullptr);
    return rc;
}
