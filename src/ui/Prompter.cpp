#include "Prompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "TextCodec.h"
#include "ZoneText.h"

namespace kestrane {

namespace {
QMessageBox::Icon toQt(Prompter::Icon icon) {
    switch (icon) {
        case Prompter::Icon::Information:
            return QMessageBox::Information;
        case Prompter::Icon::Warning:
            return QMessageBox::Warning;
        case Prompter::Icon::Critical:
            return QMessageBox::Critical;
        case Prompter::Icon::Question:
            return QMessageBox::Question;
        case Prompter::Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QtPrompter& qtPrompter() {
    static QtPrompter p;
    return p;
}
// Not owned: whoever sets it must keep it alive until another one, or nullptr, is set.
Prompter* g_prompter = nullptr;

}  // namespace

void QtPrompter::message(QWidget* parent, const QString& title, const QString& text, Icon icon) {
    QMessageBox box(toQt(icon), title, text, QMessageBox::Ok, parent);
    box.exec();
}

bool QtPrompter::yesNo(QWidget* parent, const QString& title, const QString& text, Icon icon) {
    QMessageBox box(toQt(icon), title, text, QMessageBox::Yes | QMessageBox::No, parent);
    // Closing the box without pressing a button counts as No.
    return box.exec() == QMessageBox::Yes;
}

QString QtPrompter::input(QWidget* parent, const QString& prompt, const QString& title) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    // What is typed here names a record of the zone: the zone file must be able to hold it.
    if (auto* box = dialog.findChild<QLineEdit*>()) GuardZoneText(box);
    // Cancel and an accepted empty box both give a text for which isEmpty() is true, so callers
    // cannot tell them apart.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

Prompter& prompter() { return g_prompter ? *g_prompter : qtPrompter(); }
void setPrompter(Prompter* p) { g_prompter = p; }

void ShowError(QWidget* parent, const Error& error, const QString& fallbackTitle) {
    Prompter::Icon icon = Prompter::Icon::None;
    switch (error.icon) {
        case MessageIcon::Information:
            icon = Prompter::Icon::Information;
            break;
        case MessageIcon::Warning:
            icon = Prompter::Icon::Warning;
            break;
        case MessageIcon::Critical:
            icon = Prompter::Icon::Critical;
            break;
        case MessageIcon::None:
            break;
    }
    prompter().message(parent, error.title.empty() ? fallbackTitle : qs(error.title), qmsg(error.message),
                       icon);
}

}  // namespace kestrane
