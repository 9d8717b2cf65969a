#include "ui/gui/about_window.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

#include "core/host.h"

namespace {

// Fonts the host may lack fall back to the nearest installed one of the same kind.
QFont Font(const char* family, double points, bool bold, QFont::StyleHint kind) {
    QFont font(family);
    font.setStyleHint(kind);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QLabel* Label(QWidget* parent, const QRect& place, QColor colour, const QFont& font,
              const char* text) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QPushButton* Button(QWidget* parent, const char* caption, int left) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(left, 240, 97, 25);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

QPixmap About_Picture() {
    QPixmap picture(100, 32);
    picture.fill(Qt::black);
    QPainter paint(&picture);
    paint.setRenderHint(QPainter::Antialiasing);
    paint.setPen(QPen(QColor(255, 0, 0), 2));
    paint.drawRoundedRect(QRectF(1, 1, 98, 30), 8, 8);
    QFont font = Font("Sans Serif", 14, true, QFont::SansSerif);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);  // colour fringes would break red on black
    paint.setFont(font);
    paint.setPen(QColor(255, 0, 0));
    paint.drawText(QRect(0, 0, 100, 32), Qt::AlignCenter, "MIRTAL");
    return picture;
}

About_Form::About_Form(QWidget* main_window)
    : QDialog(main_window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle("About Mirtal 32");
    setFixedSize(343, 273);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    const QFont system = Font("System", 9.75, true, QFont::SansSerif);
    Labels[2] = Label(this, {8, 8, 339, 45}, QColor(255, 255, 0), system,
                      "Mirtal is being programed since January of 1999. And had been ported to "
                      "Win32 on November of 1999.");
    Labels[3] = Label(this, {8, 64, 337, 41}, QColor(255, 0, 0),
                      Font("Comic Sans MS", 9.75, false, QFont::Cursive),
                      "Don't Distribute this Emulator With ROMs, if ya do so, will be killing "
                      "Programer's Honor Code.");
    Labels[0] = Label(this, {8, 104, 337, 73}, QColor(0, 255, 0), system,
                      "Don't Blame us, if Mirtal 32, don't run on you pc, blame your pc instead ;) "
                      "We're not responsible, of any damage that this program could do to your "
                      "system.");
    Image1 = new QLabel(this);
    Image1->setGeometry(120, 160, 100, 32);
    Image1->setPixmap(About_Picture());
    Labels[1] = Label(this, {8, 192, 345, 41}, QColor(255, 128, 0),
                      Font("Verdana", 12, true, QFont::SansSerif),
                      "Mirtal Team, is NOT afiliated with Nintendo in any kind.");

    command1 = Button(this, "&We Rulz !", 32);
    Command2 = Button(this, "We Sux !", 200);
    // Each button shows its message first and closes the window once the message is dismissed.
    connect(command1, &QPushButton::clicked, this, [this] {
        The_Host->Message_Box("Tankz for Supporting Us !", "Cool !", Message_Icon::Information);
        close();
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        The_Host->Message_Box(
            "Ah.... You Bastard !! If you don't like us, why are you using this emulator ?? "
            "Delete this now !",
            "You Bastard !", Message_Icon::Error);
        close();
    });
}

About_Form* Make_About(QWidget* main_window) { return new About_Form(main_window); }

void Show_About(QWidget* main_window) {
    QPointer<About_Form> form = Make_About(main_window);
    form->exec();
    delete form;
}
