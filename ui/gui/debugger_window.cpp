#include "ui/gui/debugger_window.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>

#include "core/machine_state.h"

namespace {

// Owned by the main window when there is one; QPointer forgets it if that window goes.
QPointer<Debugger_Form> The_Debugger;

// Places and sizes were laid out in twips, 15 to the pixel.
QRect Twips(int left, int top, int width, int height) {
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

QPlainTextEdit* Text_Box(QWidget* parent, const QRect& place) {
    auto* box = new QPlainTextEdit(parent);
    box->setGeometry(place);
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->document()->setDocumentMargin(2);
    QPalette white = box->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    box->setPalette(white);
    return box;
}

// The host's fixed-width font at 9 points, made smaller where its lines are taller than the
// boxes allow: seven lines must fit in Disa and three in Registros.
QFont Box_Font(QPlainTextEdit* registros, QPlainTextEdit* disa) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    auto room = [](QPlainTextEdit* box, int lines) {
        box->ensurePolished();
        int inside = box->height() - 2 * box->frameWidth() - 2 * int(box->document()->documentMargin());
        return inside / lines;
    };
    const int line_room = std::min(room(registros, 3), room(disa, 7));
    int pixels = QFontInfo(font).pixelSize();
    while (pixels > 6 && QFontMetrics(font).lineSpacing() > line_room) font.setPixelSize(--pixels);
    return font;
}

// The boxes take their texts with CR LF between lines.
QString Box_Text(const std::string& text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size())).replace("\r\n", "\n");
}

// The red bars sit just above and just below the fourth line, wherever the font puts it.
void Place_Bars(Debugger_Form* form) {
    QTextBlock fourth = form->Disa->document()->findBlockByNumber(3);
    if (!fourth.isValid()) return;
    QRect line = form->Disa->cursorRect(QTextCursor(fourth));
    QPoint top = form->Disa->viewport()->mapTo(form, line.topLeft());
    int height = form->Disa->fontMetrics().height();
    form->Bars[0]->move(form->Bars[0]->x(), top.y() - 1);
    form->Bars[1]->move(form->Bars[1]->x(), top.y() + height);
}

// First load: to the left of the main window, centred vertically; then kept on the screen,
// since a maximised main window would put it beyond the left edge.
// The rule counts the whole window, border and title bar included; before its first showing the
// debugger's own frame is unknown, so it is taken to be as thick as the main window's.
void Place_First(Debugger_Form* form, QWidget* main_window) {
    QScreen* screen = main_window && main_window->screen() ? main_window->screen()
                                                           : QGuiApplication::primaryScreen();
    QSize outer = form->size();
    if (main_window && main_window->isVisible())
        outer += main_window->frameGeometry().size() - main_window->size();
    int left = (main_window ? main_window->frameGeometry().left() : 0) - outer.width();
    int top = screen ? (screen->geometry().height() - outer.height()) / 2 : 0;
    if (screen) {
        QRect room = screen->availableGeometry();
        left = std::clamp(left, room.left(), std::max(room.left(), room.right() + 1 - outer.width()));
        top = std::clamp(top, room.top(), std::max(room.top(), room.bottom() + 1 - outer.height()));
    }
    form->move(left, top);
}

Debugger_Form* Debugger_Load(QWidget* main_window) {
    if (!The_Debugger) {
        The_Debugger = new Debugger_Form(main_window);
        Place_First(The_Debugger, main_window);
    }
    return The_Debugger;
}

}  // namespace

Debugger_Form::Debugger_Form(QWidget* main_window)
    : QWidget(main_window, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle("Debugger");
    setFixedSize(Twips(0, 0, 3870, 3225).size());
    Registros = Text_Box(this, Twips(600, 60, 2655, 795));
    Disa = Text_Box(this, Twips(60, 960, 3795, 1635));
    const QFont font = Box_Font(Registros, Disa);
    Registros->setFont(font);
    Disa->setFont(font);
    const int bar_tops[2] = {1680, 1860};
    for (int i = 0; i < 2; ++i) {
        Bars[i] = new QFrame(this);
        Bars[i]->setGeometry(Twips(60, bar_tops[i], 3795, 15));
        Bars[i]->setAutoFillBackground(true);
        QPalette red = Bars[i]->palette();
        red.setColor(QPalette::Window, Qt::red);
        Bars[i]->setPalette(red);
    }
    const char* captions[4] = {"&Step", "&Run", "&BreakPt", "&Close"};
    const QRect places[4] = {Twips(60, 2760, 915, 375), Twips(1020, 2760, 915, 375),
                             Twips(1980, 2760, 915, 375), Twips(2940, 2760, 855, 375)};
    for (int i = 0; i < 4; ++i) {
        Boton_Paso[i] = new QPushButton(captions[i], this);
        Boton_Paso[i]->setGeometry(places[i]);
        Boton_Paso[i]->setAutoDefault(false);
        connect(Boton_Paso[i], &QPushButton::clicked, this, [i] { NES.Debug_Cmd = int16_t(i + 1); });
    }
    Disa->setPlainText(QString(6, '\n'));
    Place_Bars(this);
}

void Debugger_Window_Show(QWidget* main_window) {
    Debugger_Form* form = Debugger_Load(main_window);
    form->show();
    form->raise();
    Place_Bars(form);
}

void Debugger_Window_Hide() {
    if (The_Debugger) The_Debugger->hide();
}

// A fill before the window was ever shown loads it hidden, as a later show would find it.
void Debugger_Window_Fill(const std::string& registros, const std::string& disa) {
    Debugger_Form* form = Debugger_Load(nullptr);
    form->Registros->setPlainText(Box_Text(registros));
    form->Disa->setPlainText(Box_Text(disa));
    Place_Bars(form);
}

Debugger_Form* Debugger_Window() { return The_Debugger; }
