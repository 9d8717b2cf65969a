#include "ui/gui/options_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

#include <utility>
#include <vector>

#include "core/host.h"
#include "core/machine_state.h"
#include "ui/settings.h"

namespace {

QPointer<Options_Form> The_Options;
std::vector<Options_Part> Parts;

// The frame loop and the keys keep Frame_Skip within 0..20; so does this dialog.
bool Frame_Skip_Text(const QString& text, int16_t& value) {
    static const QRegularExpression digits("^\\s*[0-9]{1,4}\\s*$");
    if (!digits.match(text).hasMatch()) return false;
    int n = text.trimmed().toInt();
    if (n > 20) return false;
    value = int16_t(n);
    return true;
}

// A tab page whose controls stand where the dialog was drawn: measured from the tab control's
// top-left corner, not from the page's own corner below the tab bar.
class Tab_Page : public QWidget {
public:
    explicit Tab_Page(QTabWidget* tabs) : tabs_(tabs) {}
    template <typename W>
    W* Place(W* control, const QRect& from_tabs) {
        controls_.push_back({control, from_tabs});
        Follow();
        return control;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        Follow();
    }
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        Follow();
    }

private:
    void Follow() {
        const QPoint page = mapTo(tabs_, QPoint(0, 0));
        for (const auto& [control, place] : controls_) control->setGeometry(place.translated(-page));
    }
    QTabWidget* tabs_;
    std::vector<std::pair<QWidget*, QRect>> controls_;
};

QPushButton* Button(QWidget* parent, const char* caption, int left) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(left, 176, 89, 33);
    return button;
}

}  // namespace

Options_Form::Options_Form(QWidget* main_window) : QDialog(main_window) {
    setWindowTitle("Options");
    resize(439, 218);
    SSTab1 = new QTabWidget(this);
    SSTab1->setGeometry(0, 8, 433, 209);

    auto* general = new Tab_Page(SSTab1);
    SSTab1->addTab(general, "General Options");
    Text3 = general->Place(new QLineEdit("0", general), {8, 64, 25, 19});
    general->Place(new QLabel("Frames to Skip (Máx. 20)", general), {40, 64, 200, 19});

    auto* controls = new Tab_Page(SSTab1);
    SSTab1->addTab(controls, "Controls");
    auto* sorry = new QLabel("Sorry, Not Yet !", controls);
    sorry->adjustSize();
    controls->Place(sorry, {QPoint(16, 56), sorry->size()});

    // The buttons lie over the tab control, so both tabs show them.
    Command3 = Button(this, "Let's Save", 104);
    Command4 = Button(this, "Cancelar", 216);
    Command3->setDefault(true);
    connect(Command3, &QPushButton::clicked, this, &Options_Form::Save);
    connect(Command4, &QPushButton::clicked, this, &QWidget::hide);
    for (const Options_Part& part : Parts) part.Build(this);
}

void Options_Form::Place(int tab, QWidget* control, const QRect& from_tabs) {
    static_cast<Tab_Page*>(SSTab1->widget(tab))->Place(control, from_tabs);
}

void Options_Form::Replace_Tab(int tab, QWidget* page) {
    QWidget* old = SSTab1->widget(tab);
    const QString caption = SSTab1->tabText(tab);
    SSTab1->removeTab(tab);
    delete old;
    SSTab1->insertTab(tab, page, caption);
}

void Add_Options_Part(const Options_Part& part) {
    for (const Options_Part& p : Parts)
        if (p.Build == part.Build) return;
    Parts.push_back(part);
}

void Remove_Options_Part(const Options_Part& part) {
    std::erase_if(Parts, [&](const Options_Part& p) { return p.Build == part.Build; });
}

// A text that is not a frame skip stores nothing and keeps the dialog open for a correction.
void Options_Form::Save() {
    int16_t skip = 0;
    if (!Frame_Skip_Text(Text3->text(), skip)) {
        The_Host->Message_Box("The frame skip must be a whole number from 0 to 20.", "Options",
                              Message_Icon::Warning);
        Text3->setFocus();
        Text3->selectAll();
        return;
    }
    if (!Write_INI("Options", "Frameskip", Text3->text().toLatin1().toStdString()))
        The_Host->Message_Box("The frame skip could not be stored in " + Settings_File() +
                                  "; it applies until the program ends.",
                              "Options", Message_Icon::Warning);
    NES.Frame_Skip = skip;
    The_Host->Status_Panel2(std::to_string(NES.Frame_Skip));
    for (const Options_Part& part : Parts) part.Save(this);
    hide();
}

// The buttons only hide the dialog; the close box discards it, so the next opening is a new one.
void Show_Options(QWidget* main_window) {
    if (!The_Options) {
        The_Options = new Options_Form(main_window);
        The_Options->setAttribute(Qt::WA_DeleteOnClose);
    }
    The_Options->show();
    The_Options->raise();
    The_Options->activateWindow();
    The_Options->Text3->setText(QString::fromLatin1(Read_INI("Options", "Frameskip")));
    for (const Options_Part& part : Parts) part.Fill(The_Options);
}

Options_Form* Options_Window() { return The_Options; }
