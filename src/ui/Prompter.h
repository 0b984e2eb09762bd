#pragma once
// Every message box and input box of the program goes through one prompter,
// so the modal flows can be driven and checked by tests.
#include <QString>

#include "config/Result.h"

class QWidget;

namespace kestrane {

class Prompter {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    virtual ~Prompter() = default;
    // A message with an OK button.
    virtual void message(QWidget* parent, const QString& title, const QString& text, Icon icon) = 0;
    // Yes / No; true for Yes.
    virtual bool yesNo(QWidget* parent, const QString& title, const QString& text, Icon icon) = 0;
    // An input box; Cancel gives the empty text.
    virtual QString input(QWidget* parent, const QString& prompt, const QString& title) = 0;
};

// QMessageBox / QInputDialog.
class QtPrompter : public Prompter {
public:
    void message(QWidget* parent, const QString& title, const QString& text, Icon icon) override;
    bool yesNo(QWidget* parent, const QString& title, const QString& text, Icon icon) override;
    QString input(QWidget* parent, const QString& prompt, const QString& title) override;
};

// The prompter every window uses; tests replace it.
Prompter& prompter();
void setPrompter(Prompter* p);  // nullptr restores the Qt one

// A refusal or failure of the core in the message box it names (its title,
// or fallbackTitle when it has none, and its icon).
void ShowError(QWidget* parent, const Error& error,
               const QString& fallbackTitle = QStringLiteral("Kestrane"));

}  // namespace kestrane
