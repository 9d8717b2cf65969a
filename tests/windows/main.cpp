#include <QApplication>
#include <gtest/gtest.h>

QtMessageHandler Qt_Handler = nullptr;

// The offscreen platform cannot raise windows and says so each time; nothing else is dropped.
void Quiet(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains("does not support raise()")) return;
    Qt_Handler(type, context, text);
}

// One application for the whole run; offscreen unless a display was asked for (screenshots).
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Qt_Handler = qInstallMessageHandler(Quiet);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
