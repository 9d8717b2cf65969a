#include "driver/gui/screen_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "video/video_state.h"

namespace {
constexpr int Cell = 32;  // a 16x16 cell of the picture, presented doubled
}

Screen_View::Screen_View(QWidget* client_area) : QWidget(client_area) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    Place();
}

void Screen_View::Place() {
    setGeometry(Screen.Pant_Left, Screen.Pant_Top, Screen.Pant_Width, Screen.Pant_Height);
    update();
}

void Screen_View::Cells_Changed() {
    QRegion changed;
    for (int i = 0; i < Screen.Presented_Count; ++i) {
        const int cell = Screen.Presented[i];
        changed += QRect(Cell * (cell % 16), Cell * (cell / 16), Cell, Cell);
    }
    update(changed);
}

// Wraps the surface's pixels without copying; wrapped again only if its buffer moved.
const QImage& Screen_View::Front() {
    Surface& s = Screen.Pant[1];
    const uchar* pixels = reinterpret_cast<const uchar*>(s.pixels.data());
    if (front_.constBits() != pixels || front_.width() != s.width || front_.height() != s.height)
        front_ = QImage(pixels, s.width, s.height, s.width * 4, QImage::Format_RGB32);
    return front_;
}

void Screen_View::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect r = event->rect();
    p.drawImage(r.topLeft(), Front(), r);
}
