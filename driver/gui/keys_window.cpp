#include "driver/gui/keys_window.h"

#include <QLabel>
#include <QPushButton>

#include "driver/gui/main_window.h"
#include "driver/gui/skip_taskbar.h"

Keys_Form::Keys_Form(QWidget* main_window)
    : QDialog(main_window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle("Keys ...");
    setFixedSize(330, 96);
    const char* texts[5] = {"A = Select", "Z = Button A", "Cursor Keys = Pad", "S = Start", "X = Button B"};
    const QPoint places[5] = {{12, 10}, {112, 10}, {212, 10}, {12, 34}, {112, 34}};
    for (int i = 0; i < 5; ++i) {
        Labels[i] = new QLabel(texts[i], this);
        Labels[i]->move(places[i]);
        Labels[i]->adjustSize();
    }
    OK = new QPushButton("OK", this);
    OK->setGeometry(125, 60, 80, 26);
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
}

void Show_Keys(QWidget* main_window) {
    Keys_Form form(main_window);
    Skip_Taskbar(&form);
    form.exec();
}
