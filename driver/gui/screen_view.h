#pragma once
#include <bitset>

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "video/video_state.h"

// The front screen surface in the main window: it shows Screen.Pant[1]'s own pixels, so a
// covered window repaints from them, and it stands where Screen.Pant_Left/Top/Width/Height say.
class Screen_View : public QWidget {
public:
    explicit Screen_View(QWidget* client_area);
    void Place();          // after the surfaces moved, were resized or were cleared
    void Cells_Changed();  // the cells the last presentation copied

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& Front();
    void Repaint_Pending();
    QImage front_;
    std::bitset<Cell_Count> pending_;  // cells presented since the last repaint, as in Screen.Presented
    QElapsedTimer since_repaint_;
    QTimer later_;
};
