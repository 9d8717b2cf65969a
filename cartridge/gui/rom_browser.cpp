#include "cartridge/gui/rom_browser.h"

#include <functional>

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QUrl>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QStorageInfo>
#include <QTreeView>

#include "cartridge/cartridge_choice.h"
#include "cartridge/ines_reader.h"
#include "core/machine_state.h"

namespace {

QPointer<OpenROM> The_Browser;

bool Inside(const QString& path, const QString& folder) {
    return path == folder || folder == "/" || path.startsWith(folder + "/");
}

// The file list: a click on a file, or a move of the selection to it by keyboard (or by
// dragging), previews it, once per click. A selection the list moves by itself (a file
// removed from outside) previews nothing.
class File_List : public QListView {
public:
    using QListView::QListView;
    std::function<void(const QModelIndex&)> On_Click;
    std::function<void()> On_Enter;  // Enter on a file: as "&Open"

protected:
    void mousePressEvent(QMouseEvent* event) override {
        pressing_ = true;
        QListView::mousePressEvent(event);
        pressing_ = false;
        const QModelIndex i = indexAt(event->position().toPoint());
        if (i.isValid() && selectionModel()->isSelected(i)) On_Click(i);
    }
    void mouseMoveEvent(QMouseEvent* event) override { By_User([&] { QListView::mouseMoveEvent(event); }); }
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
            On_Enter();
            return;
        }
        By_User([&] { QListView::keyPressEvent(event); });
    }
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override {
        QListView::selectionChanged(selected, deselected);
        if (by_user_ && !pressing_ && !selected.isEmpty()) On_Click(selected.indexes().first());
    }

private:
    template <typename F>
    void By_User(F&& handle) {
        by_user_ = true;
        handle();
        by_user_ = false;
    }
    bool pressing_ = false;
    bool by_user_ = false;
};

}  // namespace

// The folder tree of one drive: the drive's own folder at the top, everything beside it left
// out, and the open folder in bold.
class Folder_Tree_Model : public QSortFilterProxyModel {
public:
    explicit Folder_Tree_Model(QObject* parent) : QSortFilterProxyModel(parent) {}
    QString drive = "/", open;

    QFileSystemModel* Files() const { return static_cast<QFileSystemModel*>(sourceModel()); }
    QModelIndex Index_Of(const QString& path) const { return mapFromSource(Files()->index(path)); }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::FontRole && Files()->filePath(mapToSource(index)) == open) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return QSortFilterProxyModel::data(index, role);
    }

    void Refilter() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const QString path = Files()->filePath(Files()->index(row, 0, parent));
        return Inside(path, drive) || Inside(drive, path);
    }
};

OpenROM::OpenROM(QWidget* main_window)
    : QDialog(main_window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle("Choose a ROM to Open");
    setFixedSize(448, 297);

    Unidades = new QComboBox(this);
    Unidades->setGeometry(8, 4, 217, 22);
    Combo1 = new QComboBox(this);
    Combo1->addItem("NES ROMS (*.NES)");
    Combo1->setGeometry(228, 4, 213, 22);
    Combo1->setEnabled(false);

    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setRootPath("/");
    folders_->setReadOnly(true);
    tree_ = new Folder_Tree_Model(this);
    tree_->setSourceModel(folders_);
    Directorios = new QTreeView(this);
    Directorios->setModel(tree_);
    Directorios->setGeometry(8, 28, 217, 111);
    Directorios->setHeaderHidden(true);
    for (int c = 1; c < folders_->columnCount(); ++c) Directorios->hideColumn(c);
    Directorios->setExpandsOnDoubleClick(false);
    Directorios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tree fills in the background, and rows landing before the open folder push it out
    // of view: until the user takes the tree in hand, it is brought back to the top of the
    // view, its subfolders below it, whenever the rows change.
    for (auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(tree_, changed, this, &OpenROM::Follow_Open_Folder);
    connect(tree_, &QAbstractItemModel::layoutChanged, this, &OpenROM::Follow_Open_Folder);
    Directorios->viewport()->installEventFilter(this);
    Directorios->installEventFilter(this);
    connect(Directorios->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { following_ = false; });

    files_ = new QFileSystemModel(this);
    files_->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    files_->setNameFilters({"*.nes"});  // compared without regard to letter case
    files_->setNameFilterDisables(false);
    auto* list = new File_List(this);
    list->On_Click = [this](const QModelIndex& i) { Click_File(i); };
    Archivos = list;
    Archivos->setModel(files_);
    // After the list's own handling of removed rows, which moves the selection on.
    connect(files_, &QFileSystemModel::rowsRemoved, this, &OpenROM::Show_Files);
    connect(files_, &QFileSystemModel::rowsInserted, this, &OpenROM::Hide_Folders);
    Archivos->setGeometry(228, 28, 217, 110);
    Archivos->setSelectionMode(QAbstractItemView::SingleSelection);
    Archivos->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* dir_label = new QLabel("Directory:", this);
    dir_label->move(8, 171);
    Info_Directorio = new QLineEdit(this);
    Info_Directorio->setGeometry(64, 168, 157, 22);
    Info_Directorio->setReadOnly(true);
    auto* file_label = new QLabel("Filename:", this);
    file_label->move(228, 171);
    Info_Archivo = new QLineEdit(this);
    Info_Archivo->setGeometry(284, 168, 157, 22);  // a path may be typed or pasted

    Boton_Abrir = new QPushButton("&Open", this);
    Boton_Abrir->setGeometry(20, 260, 133, 29);
    Boton_Cancel = new QPushButton("&Cancel", this);
    Boton_Cancel->setGeometry(300, 260, 133, 29);
    for (QPushButton* b : {Boton_Abrir, Boton_Cancel}) b->setAutoDefault(false);

    connect(Unidades, &QComboBox::currentIndexChanged, this, &OpenROM::Choose_Drive);
    connect(Directorios, &QTreeView::activated, this,
            [this](const QModelIndex& i) { Open_Folder(folders_->filePath(tree_->mapToSource(i))); });
    connect(Archivos, &QListView::doubleClicked, this, &OpenROM::Confirm);
    list->On_Enter = [this] { Confirm(); };
    connect(Boton_Abrir, &QPushButton::clicked, this, &OpenROM::Confirm);
    connect(Info_Archivo, &QLineEdit::textEdited, this, [this] { typed_ = true; });
    connect(Info_Archivo, &QLineEdit::returnPressed, this, &OpenROM::Confirm);
    connect(Boton_Cancel, &QPushButton::clicked, this, &OpenROM::reject);

    // The drives: the root, the home folder and removable media.
    Drives.push_back({"/", "/  (root)"});
    const QString home = QDir::homePath();
    if (home != "/") Drives.push_back({home, home + "  (home)"});
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        const QString root = v.rootPath();
        if (!v.isValid() || !v.isReady()) continue;
        if (!root.startsWith("/media/") && !root.startsWith("/run/media/") && !root.startsWith("/mnt/")) continue;
        const QString name = v.name().isEmpty() ? QDir(root).dirName() : v.name();
        Drives.push_back({root, root + "  (" + name + ")"});
    }
    // The drive that holds the program's folder, and that folder open.
    const QString exe_dir = QCoreApplication::applicationDirPath();
    int best = 0;
    for (int i = 0; i < int(Drives.size()); ++i)
        if (Inside(exe_dir, Drives[i].root) && Drives[i].root.size() >= Drives[best].root.size()) best = i;
    for (const Drive& d : Drives) Unidades->addItem(d.caption);
    Unidades->setCurrentIndex(best);
    if (best == 0) Choose_Drive(0);  // no change signalled for the first item
    Open_Folder(exe_dir);
}

void OpenROM::Choose_Drive(int index) {
    if (index < 0 || index >= int(Drives.size())) return;
    tree_->drive = Drives[std::size_t(index)].root;
    tree_->Refilter();
    const QModelIndex root = folders_->index(tree_->drive);
    Directorios->setRootIndex(tree_->mapFromSource(root.parent()));
    Open_Folder(tree_->drive);
}

void OpenROM::Open_Folder(const QString& path) {
    const QString folder = QDir::cleanPath(path);
    const QModelIndex before = tree_->Index_Of(tree_->open);
    folder_ = tree_->open = folder;
    following_ = true;
    if (before.isValid()) emit tree_->dataChanged(before, before, {Qt::FontRole});
    const QModelIndex now = tree_->Index_Of(folder);
    if (now.isValid()) {
        emit tree_->dataChanged(now, now, {Qt::FontRole});
        Directorios->setCurrentIndex(now);
        Directorios->expand(now);
    }
    Show_Open_Folder();
    // A folder that cannot be read simply shows no files; the dialog stays usable.
    files_->setRootPath(folder);
    Show_Files();
}

void OpenROM::Show_Open_Folder() {
    follow_queued_ = false;
    const QModelIndex now = tree_->Index_Of(folder_);
    if (now.isValid()) Directorios->scrollTo(now, QAbstractItemView::PositionAtTop);
}

void OpenROM::Follow_Open_Folder() {
    if (!following_ || follow_queued_) return;
    follow_queued_ = true;
    QTimer::singleShot(0, this, &OpenROM::Show_Open_Folder);
}

bool OpenROM::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::KeyPress: following_ = false; break;
        default: break;
    }
    return QDialog::eventFilter(watched, event);
}

// A folder that is gone (removed, or its medium taken out) shows no files, rather than what
// the model still remembers of it or the top of the file system, which is what the list
// falls back to by itself.
void OpenROM::Show_Files() {
    const QModelIndex root = QFileInfo(folder_).isDir() ? files_->index(folder_) : QModelIndex();
    Archivos->setRootIndex(root);
    const QModelIndex top;  // what the list shows without a folder: the file system's top
    for (int r = 0; r < files_->rowCount(top); ++r) Archivos->setRowHidden(r, !root.isValid());
    if (root.isValid()) Hide_Folders(root, 0, files_->rowCount(root) - 1);
    // The chosen file gone, the list picks a neighbour: the choice stays the user's.
    const QModelIndex current = Archivos->currentIndex();
    if (current.isValid() && files_->filePath(current) != chosen_) Archivos->selectionModel()->clear();
}

// The model keeps every folder on the way to one it was shown (passing the file filter), and
// lists them among the files of their parent.
void OpenROM::Hide_Folders(const QModelIndex& parent, int first, int last) {
    if (parent != Archivos->rootIndex()) return;
    for (int r = first; r <= last; ++r)
        if (files_->isDir(files_->index(r, 0, parent))) Archivos->setRowHidden(r, true);
}

void OpenROM::Click_File(const QModelIndex& index) {
    chosen_ = files_->filePath(index);
    typed_ = false;
    Choose_Cartridge(QFile::encodeName(chosen_).toStdString());
    Preview_ROM();
}

void OpenROM::Confirm() {
    if (typed_ && !Take_Typed()) return;
    Tag = "SI";
    hide();
}

// A path typed or pasted into the Filename box, from the open folder or from the top: a folder
// is opened, anything else becomes the choice as a click would make it.
bool OpenROM::Take_Typed() {
    typed_ = false;
    QString text = Info_Archivo->text().trimmed();
    if (text.startsWith("file://")) text = QUrl(text).toLocalFile();
    if (text == "~" || text.startsWith("~/")) text = QDir::homePath() + text.mid(1);
    if (text.isEmpty()) return true;
    const QString path = QDir::cleanPath(QDir(folder_).absoluteFilePath(text));
    const QFileInfo info(path);
    if (info.isDir()) {
        Open_Folder(path);
        Info_Archivo->setText(QString::fromStdString(NES.ROM_File));
        return false;
    }
    if (info.absolutePath() != folder_ && info.dir().exists()) Open_Folder(info.absolutePath());
    chosen_ = path;
    Archivos->selectionModel()->clear();
    Choose_Cartridge(QFile::encodeName(path).toStdString());
    Preview_ROM();
    return true;
}

void OpenROM::Preview_ROM() {
    Info_Directorio->setText(QString::fromStdString(NES.ROM_Dir));
    Info_Archivo->setText(QString::fromStdString(NES.ROM_File));
    const bool ok = Read_ROM_File(false);
    std::string& name = NES.ROM_InternalName;
    if (!ok || !NES.ROM_Valid) {
        name.clear();
        return;
    }
    const std::size_t first = name.find_first_not_of(' ');
    name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// Scrolling means nothing before the tree has its size: the open folder is brought into view
// again once the dialog is on the screen.
void OpenROM::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Follow_Open_Folder();
    Archivos->setFocus();  // the keys pick a file at once
}

void OpenROM::reject() {
    if (!Discarded) Tag = "NO";
    QDialog::reject();
}

void OpenROM::closeEvent(QCloseEvent* event) {
    Discarded = true;
    Tag.clear();
    QDialog::closeEvent(event);
}

std::string Show_ROM_Browser(QWidget* main_window) {
    if (!The_Browser) The_Browser = new OpenROM(main_window);
    The_Browser->exec();
    if (The_Browser->Discarded) {
        delete The_Browser.data();
        return "";
    }
    return The_Browser->Tag;
}

OpenROM* ROM_Browser() { return The_Browser.data(); }
