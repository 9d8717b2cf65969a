// Any file chosen as a skin, through "Load...": it is shown at its own size, or it is refused with
// a message and the skin shown before stays. Runs on the offscreen platform.
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tests/support/recording_host.h"
#include "video/gui/skins.h"

namespace {

QWidget* Main_Window = nullptr;
Skin_Layer* Skins = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    Main_Window = new QWidget;
    Main_Window->resize(800, 600);
    Skins = new Skin_Layer(Main_Window);
    Main_Window->show();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The dialog's three filters: the name's suffix varies with the input, the content decides.
    static const char* suffixes[3] = {".jpg", ".gif", ".bmp"};
    const std::string path = Scratch_Dir() + "mirtal32-fuzz-skin-" + std::to_string(getpid()) + suffixes[size % 3];
    if (!Write_File(path, data, size)) Fail("cannot write the temporary picture");

    Recording_Host host;
    The_Host = &host;
    Choose_Skin_File = [&path](QWidget*, const QString&) { return QString::fromStdString(path); };

    // Start from the default skin, with a loaded picture behind it that a refusal must keep.
    Skins->Default_Skin();
    const qint64 before = Skins->Image1->pixmap().cacheKey();
    Skins->Load_Skin();
    The_Host = nullptr;

    if (host.messages.empty()) {
        const QPixmap shown = Skins->Image1->pixmap();
        if (shown.isNull() || Skins->Image1->isHidden() || !Skins->Image2->isHidden())
            Fail("a picture was accepted but is not the skin shown");
        if (Skins->Image1->size() != shown.size()) Fail("the skin is not shown at its own size");
    } else {
        if (host.messages.size() != 1 || host.messages[0].fatal) Fail("a refused picture gave other messages");
        if (!Skins->Image1->isHidden() || Skins->Image2->isHidden()) Fail("a refused picture changed the skin shown");
        if (Skins->Image1->pixmap().cacheKey() != before) Fail("a refused picture replaced the loaded one");
    }
    return 0;
}
