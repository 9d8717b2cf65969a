#pragma once
// Looking at a modal window from inside its exec(), without ever leaving it waiting.
#include <functional>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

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
