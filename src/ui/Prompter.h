#pragma once
// Every message box and input box of the program goes through one prompter,
// so the modal flows can be driven and checked by tests.
#include <QString>

#include "config/Result.h"

class QWidget;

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
void ShowError(QWidget* parent, const Error& error, const QString& fallbackTitle = QStringLiteral("Kestrane"));

// Latin-1 at the window boundary for zone and configuration text: one byte,
// one character, both ways.
inline QString qs(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string ss(const QString& s) { const QByteArray b = s.toLatin1(); return std::string(b.constData(), static_cast<size_t>(b.size())); }

// Paths in the file system's own encoding, both ways: the core holds them as
// the bytes the file system takes.
QString qpath(const std::string& path);
std::string spath(const QString& path);

// A message of the core for the user. Its paths are in the file system's
// encoding (UTF-8), its zone text in Latin-1: a text that reads as UTF-8 is
// shown as such, any other as Latin-1, so a message that names "Zoë/" shows
// it, and one that quotes zone text shows that.
QString qmsg(const std::string& message);

// Twips to pixels at the screen's logical DPI (1440 twips per inch).
int twipsToPixelsX(int twips);
int twipsToPixelsY(int twips);
int pixelsToTwipsX(int px);
int pixelsToTwipsY(int px);
