#pragma once
// Waiting for the window system in window tests, without ever leaving a modal window waiting.
#include <chrono>
#include <functional>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "desktop_fixture.h"

// Serves the window system until `done` holds or the time is up; says whether it held.
inline bool Wait_Until(const std::function<bool()>& done, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs `act` on the modal window once its exec() runs. Whatever modal window is still open
// afterwards is closed, and if none appears within a few seconds the test fails: no test
// is ever left waiting.
inline void While_Modal(std::function<void(QWidget*)> act, int tries = 300) {
    QTimer::singleShot(10, [act, tries] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            if (tries > 0) return While_Modal(act, tries - 1);
            ADD_FAILURE() << "no modal window appeared";
            return;
        }
        act(modal);
        if (QApplication::activeModalWidget() == modal) modal->close();
    });
}
