#include "ZoneText.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QValidator>
#include <algorithm>

#include "Prompter.h"

namespace kestrane {

namespace {

const QString CRLF = QStringLiteral("\r\n");
constexpr int kNamedAtMost = 8;  // characters named in one message

// Typographic characters that text pasted from word processors is full of,
// and what a zone file writes for them.
struct PlainForm {
    char32_t c;
    const char* plain;
};
constexpr PlainForm kPlainForms[] = {
    {0x2018, "'"},   {0x2019, "'"},  {0x201A, "'"},  {0x201B, "'"},  {0x2032, "'"},   // single quotes, prime
    {0x201C, "\""},  {0x201D, "\""}, {0x201E, "\""}, {0x201F, "\""}, {0x2033, "\""},  // double quotes
    {0x2010, "-"},   {0x2011, "-"},  {0x2012, "-"},  {0x2013, "-"},  {0x2014, "-"},   // hyphens and dashes
    {0x2015, "-"},   {0x2212, "-"},                                                   // bar, minus sign
    {0x2026, "..."},                                                                  // ellipsis
};

const char* plainFormOf(char32_t c) {
    for (const PlainForm& p : kPlainForms)
        if (p.c == c) return p.plain;
    return nullptr;
}

bool storable(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}

QString characterText(const QString& c) {
    return "\"" + c + "\" (U+" + QString::number(c.toUcs4().value(0), 16).toUpper().rightJustified(4, '0') +
           ")";
}

// the character "X" (U+....) / the characters "X" (U+....), "Y" (U+....), and 3 more
QString characterList(const QStringList& chars) {
    QStringList named;
    for (qsizetype i = 0; i < chars.size() && i < kNamedAtMost; ++i) named << characterText(chars[i]);
    QString list = (chars.size() == 1 ? "the character " : "the characters ") + named.join(", ");
    if (chars.size() > kNamedAtMost)
        list += ", and " + QString::number(chars.size() - kNamedAtMost) + " more";
    return list;
}

// What one edit put into a line: the stretch between the common start and
// end of the text before and after it.
QString insertedBy(const QString& before, const QString& after) {
    qsizetype prefix = 0;
    const qsizetype most = std::min(before.size(), after.size());
    while (prefix < most && before[prefix] == after[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < most - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return after.mid(prefix, after.size() - prefix - suffix);
}

// Refuses every edit that would put in a character the file cannot hold,
// and keeps what that edit tried to put in for the question afterwards.
class ZoneTextValidator : public QValidator {
public:
    explicit ZoneTextValidator(QLineEdit* box) : QValidator(box) {
        m_accepted = box->text();
        // Programmatic text (a loaded value, a chosen entry) is never validated;
        // following every change keeps the text before the next edit at hand.
        connect(box, &QLineEdit::textChanged, this, [this](const QString& t) { m_accepted = t; });
    }
    State validate(QString& input, int&) const override {
        if (storable(input)) return Acceptable;
        m_refused = insertedBy(m_accepted, input);
        return Invalid;
    }
    QString refused() const { return m_refused; }

private:
    QString m_accepted;
    mutable QString m_refused;
};

}  // namespace

QString ShownText(std::string_view text) {
    const qsizetype n = static_cast<qsizetype>(std::min(text.size(), static_cast<size_t>(kShownTextLength)));
    QString shown = QString::fromLatin1(text.data(), n);
    if (text.size() > static_cast<size_t>(n)) shown += QChar(0x2026);  // an ellipsis: there is more
    return shown;
}

QStringList UnstorableCharacters(const QString& text) {
    QStringList out;
    if (storable(text)) return out;
    for (char32_t c : text.toUcs4()) {
        if (c <= 0xFF) continue;
        const QString s = QString::fromUcs4(&c, 1);
        if (!out.contains(s)) out << s;
    }
    return out;
}

QString PlainTypography(const QString& text) {
    if (storable(text)) return text;
    QString out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        if (const char* plain = plainFormOf(c))
            out += QLatin1String(plain);
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

std::optional<QString> CheckZoneText(QWidget* parent, const QString& text) {
    const QStringList bad = UnstorableCharacters(text);
    if (bad.isEmpty()) return text;
    const bool replaceable = std::all_of(bad.cbegin(), bad.cend(), [](const QString& c) {
        return plainFormOf(c.toUcs4().value(0)) != nullptr;
    });
    if (!replaceable) {
        prompter().message(
            parent, QStringLiteral("Character Not Allowed"),
            "A zone file cannot hold " + characterList(bad) + "." + CRLF +
                "Zone files keep one byte per character (Latin-1); the text was left as it was.",
            Prompter::Icon::Information);
        return std::nullopt;
    }
    QStringList forms;
    for (const QString& c : bad) forms << c + " becomes " + QLatin1String(plainFormOf(c.toUcs4().value(0)));
    const QString question = "A zone file cannot hold " + characterList(bad) + "." + CRLF + "Put in " +
                             (bad.size() == 1 ? "its plain form" : "their plain forms") + " instead (" +
                             forms.join(", ") + ")?";
    if (!prompter().yesNo(parent, QStringLiteral("Replace Characters?"), question, Prompter::Icon::Question))
        return std::nullopt;
    return PlainTypography(text);
}

void GuardZoneText(QLineEdit* box) {
    auto* v = new ZoneTextValidator(box);
    box->setValidator(v);
    QObject::connect(box, &QLineEdit::inputRejected, box, [box, v] {
        const QString refused = v->refused();
        if (refused.isEmpty()) return;
        // Once the box has put its text back and finished the edit.
        QTimer::singleShot(0, box, [box, refused] {
            if (const std::optional<QString> plain = CheckZoneText(box->window(), refused))
                box->insert(*plain);
        });
    });
}

// ---------------------------------------------------------------------------

void ZoneTextEdit::keyPressEvent(QKeyEvent* event) {
    const QString t = event->text();
    if (!t.isEmpty() && !storable(t)) {
        event->accept();
        offer(t);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ZoneTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (!storable(commit)) {
        // The composition ends as usual, without its text.
        QInputMethodEvent without(event->preeditString(), event->attributes());
        without.setCommitString(QString(), event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&without);
        event->accept();
        offer(commit);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void ZoneTextEdit::insertFromMimeData(const QMimeData* source) {
    if (source && source->hasText() && !storable(source->text())) {
        offer(source->text());
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void ZoneTextEdit::offer(const QString& text) {
    // Not from inside the key, paste or drop: the question is a modal box.
    QPointer<ZoneTextEdit> self(this);
    QTimer::singleShot(0, this, [self, text] {
        if (!self) return;
        const std::optional<QString> plain = CheckZoneText(self->window(), text);
        if (!plain) return;
        QMimeData data;
        data.setText(*plain);
        self->QPlainTextEdit::insertFromMimeData(&data);
    });
}

}  // namespace kestrane
