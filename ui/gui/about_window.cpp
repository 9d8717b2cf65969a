#include "ui/gui/about_window.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

#include "core/host.h"

namespace {

// The labels' fonts are Windows fonts that the host may lack: the first installed of a few
// look-alikes, else the host's own sans-serif.
QFont Font(const QStringList& families, double points, bool bold) {
    QFont font(families.front());
    for (const QString& family : families)
        if (QFontDatabase::hasFamily(family)) {
            font.setFamily(family);
            break;
        }
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

const QStringList System_Font{"System", "Arial", "Liberation Sans", "Nimbus Sans", "Helvetica"};

// A stand-in font may be wider than the one the window was laid out for: it then gets smaller,
// so the wrapped text stays within `room` pixels and clear of what lies below.
QLabel* Label(QWidget* parent, const QRect& place, QColor colour, QFont font, const char* text,
              int room) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto height = [&] {
        return QFontMetrics(font).boundingRect(QRect(0, 0, place.width(), 1000), Qt::TextWordWrap, text).height();
    };
    while (height() > room && font.pointSizeF() > 6) font.setPointSizeF(font.pointSizeF() - 0.25);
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
    QFont font = Font({"Sans Serif"}, 14, true);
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

    Labels[2] = Label(this, {8, 8, 339, 45}, QColor(255, 255, 0), Font(System_Font, 9.75, true),
                      "Mirtal is being programed since January of 1999. And had been ported to "
                      "Win32 on November of 1999.",
                      45);
    Labels[3] = Label(this, {8, 64, 337, 41}, QColor(255, 0, 0),
                      Font({"Comic Sans MS", "Comic Neue", "Comic Relief"}, 9.75, false),
                      "Don't Distribute this Emulator With ROMs, if ya do so, will be killing "
                      "Programer's Honor Code.",
                      40);
    // This one's box reaches under the picture; its text must end above it.
    Labels[0] = Label(this, {8, 104, 337, 73}, QColor(0, 255, 0), Font(System_Font, 9.75, true),
                      "Don't Blame us, if Mirtal 32, don't run on you pc, blame your pc instead ;) "
                      "We're not responsible, of any damage that this program could do to your "
                      "system.",
                      160 - 104);
    Image1 = new QLabel(this);
    Image1->setGeometry(120, 160, 100, 32);
    Image1->setPixmap(About_Picture());
    Labels[1] = Label(this, {8, 192, 345, 41}, QColor(255, 128, 0),
                      Font({"Verdana", "DejaVu Sans", "Bitstream Vera Sans"}, 12, true),
                      "Mirtal Team, is NOT afiliated with Nintendo in any kind.", 240 - 192);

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
