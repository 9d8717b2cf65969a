#include "video/gui/skins.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include "core/console.h"
#include "core/host.h"
#include "video/video_state.h"

Skin_Chooser Choose_Skin_File = [](QWidget* parent, const QString& filters) {
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filters);
};

namespace {

// The places the screen takes inside the default skin: 512x480 at (140, 35) once a game ran.
const QRect Screen_Place(Shown_Left, Shown_Top, Shown_Width, Shown_Height);
const QSize Default_Size(800, 600);

QSize Scaled(const QSize& size, qreal scale) {
    return scale == 1 ? size : QSize(qRound(size.width() * scale), qRound(size.height() * scale));
}

void Draw_Bezel(QPainter& paint) {
    QRect outer = Screen_Place.adjusted(-14, -14, 14, 14);
    QLinearGradient metal(outer.topLeft(), outer.bottomLeft());
    metal.setColorAt(0, QColor(92, 98, 112));
    metal.setColorAt(1, QColor(38, 41, 50));
    paint.setPen(QPen(QColor(150, 156, 170), 2));
    paint.setBrush(metal);
    paint.drawRoundedRect(outer, 14, 14);
    paint.setPen(Qt::NoPen);
    paint.setBrush(Qt::black);
    paint.drawRect(Screen_Place.adjusted(-3, -3, 3, 3));
}

void Draw_Title(QPainter& paint) {
    QFont font("Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(44);
    font.setBold(true);
    font.setItalic(true);
    paint.setFont(font);
    QRect title(0, 525, 800, 60);
    paint.setPen(QColor(60, 0, 0));
    paint.drawText(title.translated(3, 3), Qt::AlignCenter, "MIRTAL 32");
    paint.setPen(QColor(220, 30, 30));
    paint.drawText(title, Qt::AlignCenter, "MIRTAL 32");
}

// A speaker grille to each side of the screen.
void Draw_Grilles(QPainter& paint) {
    paint.setPen(QPen(QColor(120, 126, 140), 1));
    paint.setBrush(QColor(10, 10, 14));
    for (int left : {30, 690})
        for (int row = 0; row < 12; ++row)
            for (int col = 0; col < 4; ++col) paint.drawEllipse(QPoint(left + 12 + 25 * col, 150 + 25 * row), 6, 6);
}

}  // namespace

QPixmap Default_Skin_Picture() {
    QPixmap picture(Default_Size);
    QPainter paint(&picture);
    paint.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(24, 26, 48));
    sky.setColorAt(1, QColor(70, 20, 36));
    paint.fillRect(picture.rect(), sky);
    paint.setPen(QPen(QColor(255, 255, 255, 18), 1));
    for (int y = 0; y < 600; y += 8) paint.drawLine(0, y, 800, y);
    Draw_Bezel(paint);
    Draw_Grilles(paint);
    Draw_Title(paint);
    return picture;
}

Skin_Layer::Skin_Layer(QWidget* main_window) : QWidget(main_window) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Image1 = new QLabel(this);
    Image2 = new QLabel(this);
    Image2->setPixmap(Default_Skin_Picture());
    Image1->move(0, 0);
    Lay_Out();
    lower();
}

void Skin_Layer::Set_Scale(qreal scale) {
    if (scale == scale_) return;
    scale_ = scale;
    Lay_Out();
}

// The layer spans whatever it may show; the main window clips what lies beyond its area.
void Skin_Layer::Lay_Out() {
    const QSize loaded = Image1->pixmap().isNull() ? QSize() : Image1->pixmap().size();
    Image1->setScaledContents(scale_ != 1);
    Image2->setScaledContents(scale_ != 1);
    Image2->setGeometry(QRect(QPoint(0, 0), Scaled(Default_Size, scale_)));
    if (!loaded.isEmpty()) Image1->resize(Scaled(loaded, scale_));
    setGeometry(QRect(QPoint(0, 0), Scaled(Default_Size.expandedTo(loaded), scale_)));
}

void Skin_Layer::Load_Skin() {
    QString name = Choose_Skin_File(parentWidget(),
                                    "JPG Files (*.jpg);;GIF Files (*.gif);;BMP Files (*.bmp)");
    if (name.isEmpty()) return;
    // Read first: a file that is no picture leaves the skin that was shown.
    QImageReader reader(name);
    QImage picture = reader.read();
    if (picture.isNull()) {
        std::string file = QFileInfo(name).fileName().toStdString();
        The_Host->Message_Box("\"" + file + "\" could not be read as a JPEG, GIF or BMP picture (" +
                                  reader.errorString().toStdString() +
                                  "). The skin shown stays as it was.",
                              "Mirtal 32", Message_Icon::Warning);
        return;
    }
    Image1->setPixmap(QPixmap::fromImage(picture));
    Lay_Out();
    Image1->show();
    Image2->hide();
}

void Skin_Layer::Default_Skin() {
    Image1->hide();
    Image2->show();
}
