// mirtal32 [--ini FILE] [ROM]: the game window; with ROM, load and start it as a confirmed Open.
//
// Three environment variables measure the window (scripts/window-bench.sh uses them):
//   MIRTAL_BENCH_FRAMES=N  after N emulated frames, counted from the first frame boundary,
//                          print "frames=N seconds=S fps=F" and end the process. The run is the
//                          ordinary one: same loop, same yields, same painting, "&Limit Speed"
//                          as checked (MIRTAL_BENCH_UNLIMITED=1 unchecks it at start-up).
//   MIRTAL_BENCH_SHOWN=1   print "shown_at_ns=T" (wall clock) when the window first paints.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

#include "core/host.h"
#include "core/machine_state.h"
#include "driver/commands.h"
#include "driver/gui/main_window.h"
#include "driver/gui/qt_host.h"
#include "ui/settings.h"

namespace {

const char* const Usage =
    "usage: mirtal32 [--ini FILE] [ROM]\n"
    "       mirtal32 --headless ROM [options]\n";

// The command line's cartridge, chosen as the browser would choose it.
void Open_From_Command_Line(const QString& rom) {
    const QFileInfo file(rom);
    NES.ROM_Path = QFile::encodeName(file.absoluteFilePath()).toStdString();
    NES.ROM_File = file.fileName().toUpper().toStdString();
    QString dir = file.absolutePath();
    if (!dir.endsWith('/')) dir += '/';
    NES.ROM_Dir = dir.toUpper().toStdString();
    Load_Confirmed();
    Cmd_Start();
}

long Env_Number(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::strtol(v, nullptr, 10) : 0;
}

}  // namespace

int Window_Main(int argc, char** argv) {
    QApplication app(argc, argv);  // takes Qt's own options out of argv
    QString rom;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ini") == 0 && i + 1 < argc) {
            INI_Path = argv[++i];
        } else if (argv[i][0] == '-' || !rom.isEmpty()) {
            std::fprintf(stderr, "mirtal32: unexpected argument '%s'\n%s", argv[i], Usage);
            return 2;
        } else {
            rom = QFile::decodeName(argv[i]);
        }
    }
    app.setApplicationName("Mirtal 32");
    app.setWindowIcon(QIcon(":/mirtal32.png"));

    Emu window;
    Qt_Host host(&window);
    The_Host = &host;
    host.Bench_Frames = Env_Number("MIRTAL_BENCH_FRAMES");
    window.Report_Shown = Env_Number("MIRTAL_BENCH_SHOWN") != 0;
    if (Env_Number("MIRTAL_BENCH_UNLIMITED") != 0) window.mnuLimitSpeed->setChecked(false);

    Start_Up();
    window.Show_Maximised();
    if (!rom.isEmpty()) QTimer::singleShot(0, &window, [rom] { Open_From_Command_Line(rom); });
    return app.exec();
}
