#pragma once
#include <string>
#include <vector>

#include <QDialog>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QTreeView;
class Folder_Tree_Model;

// OpenROM ("open ROM"): the user picks a cartridge file; every file clicked is previewed into
// the cartridge fields. Hidden by its buttons (keeping drive, folder, selection and boxes),
// discarded by the close box. The controls keep their Spanish names: Unidades (drives),
// Directorios (folders), Archivos (files), Info_Directorio and Info_Archivo (the chosen folder
// and file), Boton_Abrir and Boton_Cancel (the "&Open" and "&Cancel" buttons).
class OpenROM : public QDialog {
    Q_OBJECT
public:
    explicit OpenROM(QWidget* main_window);

    QComboBox* Unidades;      // drives: the mounted file systems a user keeps files on
    QComboBox* Combo1;        // the pattern, fixed
    QTreeView* Directorios;   // folders of the drive; a double click opens one
    QListView* Archivos;      // "*.nes" files of the open folder, any letter case
    QLineEdit* Info_Directorio;
    QLineEdit* Info_Archivo;
    QPushButton* Boton_Abrir;
    QPushButton* Boton_Cancel;

    std::string Tag;         // "SI" (yes) after "&Open", "NO" after Cancel, empty at first
    bool Discarded = false;  // closed with the close box

    struct Drive {
        QString root, caption;
    };
    std::vector<Drive> Drives;

    QString Folder() const { return folder_; }  // the folder open in Directorios
    void Choose_Drive(int index);                // as choosing it in Unidades
    void Open_Folder(const QString& path);       // as a double click on it in Directorios
    QFileSystemModel* File_Model() const { return files_; }

    void reject() override;  // Escape: as "&Cancel"

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show_Open_Folder();
    void Follow_Open_Folder();
    void Show_Files();
    void Hide_Folders(const QModelIndex& parent, int first, int last);
    void Click_File(const QModelIndex& index);
    void Confirm();     // "&Open", a double click, Enter on a file or in the Filename box
    bool Take_Typed();  // false when it opened a folder instead of choosing a file
    void Preview_ROM();

    QFileSystemModel* folders_;
    Folder_Tree_Model* tree_;
    QFileSystemModel* files_;
    QString folder_;
    QString chosen_;      // the file clicked (or typed) last
    bool typed_ = false;  // the Filename box edited since
    bool following_ = false;      // keeping the open folder in view for the user
    bool follow_queued_ = false;
};

// Shows the browser modally (created afresh after the close box) and returns its tag; the close
// box answers empty. Host::Show_ROM_Browser reads it as a Browser_Answer.
std::string Show_ROM_Browser(QWidget* main_window);

// The browser while it exists (hidden or shown), or nullptr.
OpenROM* ROM_Browser();
