#include "Form2.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTreeWidget>
#include <algorithm>
#include <limits>

#include "Prompter.h"
#include "TextCodec.h"
#include "Twips.h"
#include "ZoneText.h"
#include "config/Config.h"
#include "document/FieldValues.h"
#include "document/RecordRules.h"
#include "document/ZoneDocument.h"

namespace kestrane {

namespace {

// Sizes in twips.
constexpr int kDesignWidth = 7530;
constexpr int kDesignHeight = 3690;
constexpr int kInputTop = 1080;
constexpr int kLineHeight = 315;
constexpr int kBoxHeight = 2475;
constexpr int kBelowInput = 500;

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The inputs hold Latin-1 only (GuardZoneText), as the zone does: the
// values go to the rules and back as bytes without loss.
QStringList texts(const std::vector<std::string>& values) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(values.size()));
    for (const std::string& v : values) out.push_back(qs(v));
    return out;
}

// The targets a record list offers, without the record being edited.
QStringList offered(const Zone* zone, RecordKind kind, const QString& except = QString()) {
    if (!zone) return {};
    std::optional<std::string> other;
    // A caption that is not Latin-1 is no record's text: nothing is left out.
    if (!except.isNull() && qs(ss(except)) == except) other = ss(except);
    return texts(OfferedTexts(zone->lists[static_cast<size_t>(kind)], other));
}

// A row of the flag list, with its check box.
QTreeWidgetItem* flagItem(const std::string& flag, bool checked) {
    auto* it = new QTreeWidgetItem(QStringList{qs(flag)});
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                 Qt::ItemNeverHasChildren);
    it->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    return it;
}

}  // namespace

// ---------------------------------------------------------------------------

DigitsBox::DigitsBox(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textEdited, this, &DigitsBox::dropNonDigits);
}

void DigitsBox::setValue(const QString& text) {
    m_previous = text;
    setText(text);
}

void DigitsBox::keyPressEvent(QKeyEvent* event) {
    const QString t = event->text();
    // Shortcuts (Ctrl/Meta) and keys that type nothing work as usual; a paste
    // through a shortcut is cleaned in dropNonDigits.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!t.isEmpty() && !shortcut && event->key() != Qt::Key_Delete) {
        const QChar c = t.at(0);
        const bool allowed =
            t.size() == 1 && ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('\b') ||
                              c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x1b));
        if (!allowed) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void DigitsBox::dropNonDigits(const QString& text) {
    // One user edit changes one stretch of the text: whatever differs between
    // the common start and end of the old and new texts was put in by it.
    const QString& old = m_previous;
    qsizetype prefix = 0;
    const qsizetype most = std::min(old.size(), text.size());
    while (prefix < most && old[prefix] == text[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < most - prefix && old[old.size() - 1 - suffix] == text[text.size() - 1 - suffix]) ++suffix;
    const QString inserted = text.mid(prefix, text.size() - prefix - suffix);
    QString digits;
    for (QChar c : inserted)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    if (digits.size() != inserted.size()) {
        const QString fixed = text.left(prefix) + digits + text.right(suffix);
        setText(fixed);
        setCursorPosition(static_cast<int>(prefix + digits.size()));
        setModified(true);
    }
    m_previous = QLineEdit::text();
}

// ---------------------------------------------------------------------------

Form2::Form2(const FieldEditRequest& request, QWidget* owner) : QDialog(owner), m_req(request) {
    setObjectName("Form2");
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    m_label = new QLabel(QStringLiteral("Please enter the new value:"), this);
    m_label->setObjectName("Label1");
    // The design width cuts the text off at common fonts: the label takes
    // the free width up to the buttons, and the height of a line of text.
    place(m_label, 120, 120, 6480 - 120 - 120, 255);
    m_label->resize(m_label->width(), std::max(m_label->height(), m_label->sizeHint().height()));

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName("Command1");
    place(m_ok, 6480, 120, 915, 315);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName("Command2");
    place(m_cancel, 6480, 600, 915, 315);
    // Enter and Escape do what the field's input says, not what a default
    // button would; on a button that has the focus, Enter presses it.
    for (QPushButton* b : {m_ok, m_cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->installEventFilter(this);
    }
    connect(m_ok, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(m_cancel, &QPushButton::clicked, this, &Form2::Command2_Click);

    m_doorLink = new QCheckBox(QStringLiteral("This Exit is a Door"), this);
    m_doorLink->setObjectName("DoorLink");
    place(m_doorLink, 120, 600, 6315, 315);
    m_doorLink->hide();
    connect(m_doorLink, &QCheckBox::clicked, this, &Form2::DoorLink_Click);

    for (int i : {0, 3}) m_text1[static_cast<size_t>(i)] = new QLineEdit(this);
    for (int i : {1, 8}) m_text1[static_cast<size_t>(i)] = new DigitsBox(this);
    // Zone files are 8-bit: the text boxes refuse what the file cannot hold
    // (the number boxes take digits only).
    for (int i : {0, 3}) GuardZoneText(m_text1[static_cast<size_t>(i)]);
    for (int i : {0, 1, 3, 8}) {
        QLineEdit* t = m_text1[static_cast<size_t>(i)];
        t->setObjectName(QStringLiteral("Text1_%1").arg(i));
        t->setMaxLength(
            std::numeric_limits<int>::max());  // a value of any length, not the first 32767 characters
        place(t, 120, kInputTop, 7275, kLineHeight);
        t->hide();
        t->installEventFilter(this);
    }

    m_rtext = new ZoneTextEdit(this);
    m_rtext->setObjectName("RText1");
    place(m_rtext, 120, kInputTop, 7275, kBoxHeight);
    m_rtext->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_rtext->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_rtext->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_rtext->setTabChangesFocus(true);
    // Only the colour menu opens on the right button; the box's own menu never.
    m_rtext->setContextMenuPolicy(Qt::NoContextMenu);
    m_rtext->installEventFilter(this);
    m_rtext->viewport()->installEventFilter(this);
    m_rtext->hide();

    m_flags = new QTreeWidget(this);
    m_flags->setObjectName("ListView1");
    place(m_flags, 120, kInputTop, 7275, kBoxHeight);
    m_flags->setColumnCount(1);
    m_flags->setHeaderLabels({QStringLiteral("Flag")});
    m_flags->setRootIsDecorated(false);
    m_flags->setSelectionMode(QAbstractItemView::SingleSelection);
    m_flags->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_flags->setExpandsOnDoubleClick(false);
    m_flags->header()->setStretchLastSection(true);
    m_flags->installEventFilter(this);
    m_flags->hide();
    connect(m_flags, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
        if (QTreeWidgetItem* it = m_flags->currentItem())
            it->setCheckState(0, it->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });

    for (int i = 0; i < 3; ++i) {
        auto* c = new QComboBox(this);
        c->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        c->setEditable(i != 0);
        if (i != 0) {
            // Typed text stays what was typed: no completion, no adding to the list.
            c->setCompleter(nullptr);
            c->setInsertPolicy(QComboBox::NoInsert);
        }
        c->setMaxVisibleItems(20);
        c->installEventFilter(this);  // Enter and Escape, as in the other inputs
        if (c->lineEdit()) {
            c->lineEdit()->installEventFilter(this);
            GuardZoneText(c->lineEdit());  // a typed target goes into the zone as it is
        }
        c->hide();
        m_combo[static_cast<size_t>(i)] = c;
    }
    place(m_combo[0], 120, kInputTop, 3675, kLineHeight);
    place(m_combo[1], 3900, kInputTop, 3495, kLineHeight);
    place(m_combo[2], 120, kInputTop, 7275, kLineHeight);
    connect(m_combo[0], &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) KindChanged();
    });

    m_colourMenu = new QMenu(QStringLiteral("ColorCodes"), this);
    m_colourMenu->setObjectName("mnuCCode");
    for (int i = 0; i < kColourCount; ++i) {
        QAction* a =
            m_colourMenu->addAction(QString::fromLatin1(ColourCodeTable[static_cast<size_t>(i)].caption));
        a->setObjectName(QStringLiteral("mnuCodes%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { chooseColour(i); });
    }

    setFixedSize(twipsToPixelsX(kDesignWidth), twipsToPixelsY(kDesignHeight));
}

Form2::~Form2() = default;

bool Form2::HasInput(int typeCode) { return typeCode >= 0 && typeCode <= 8; }

void Form2::place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width), twipsToPixelsY(height));
}

void Form2::setHeightTwips(int twips) { setFixedSize(twipsToPixelsX(kDesignWidth), twipsToPixelsY(twips)); }

QWidget* Form2::messageOwner() { return isVisible() ? this : parentWidget(); }

bool Form2::load() {
    for (size_t i = 0; i < ColourTemplates.size(); ++i)
        ColourTemplates[i] = QString::fromLatin1(ColourCodeTable[i].templ);

    const int type = m_req.typeCode;
    switch (type) {
        case ftFlagList:
            if (!loadFlagList()) return false;
            setHeightTwips(kInputTop + kBoxHeight + kBelowInput);
            break;
        case ftLongText:
        case ftLongText2:
            m_rtext->setPlainText(qs(LongTextForBox(ss(m_req.value))));
            m_rtext->show();
            setHeightTwips(kInputTop + kBoxHeight + kBelowInput);
            break;
        case ftExit:
            loadExit();
            break;
        case ftPlacement:
            if (!loadPlacement()) return false;
            setHeightTwips(kInputTop + kLineHeight + kBelowInput);
            break;
        case ftName:
        case ftNumber:
        case ftText:
        case ftPercent: {
            QLineEdit* t = m_text1[static_cast<size_t>(type)];
            if (auto* d = qobject_cast<DigitsBox*>(t))
                d->setValue(m_req.value);
            else
                t->setText(m_req.value);
            t->setModified(false);
            t->show();
            setHeightTwips(kInputTop + kLineHeight + kBelowInput);
            break;
        }
        default:
            break;  // no input for the other codes; the caller never shows the dialog for them
    }
    setWindowTitle(m_req.statName);

    // Start in the input, as a user expects to type at once.
    for (QWidget* w : std::initializer_list<QWidget*>{m_text1[0], m_text1[1], m_text1[3], m_text1[8], m_rtext,
                                                      m_flags, m_combo[0], m_combo[2]})
        if (w && !w->isHidden()) {
            w->setFocus();
            break;
        }
    return true;
}

// Flag list ----------------------------------------------------------------

bool Form2::loadFlagList() {
    m_flags->show();
    auto flags = ZoneDocument::FlagList(m_req.flagFilePath, ss(m_req.statName));
    if (!flags) {
        prompter().message(messageOwner(), QStringLiteral("Unusable Flag Section"),
                           qmsg(flags.error().message) + QStringLiteral("\r\nThe field keeps its value."),
                           Prompter::Icon::Information);
        return false;
    }
    const std::vector<std::string> offeredFlags = DistinctFlags(*flags);
    const std::vector<bool> checked = CheckedFlags(offeredFlags, ss(m_req.value), m_req.codeBase);
    QList<QTreeWidgetItem*> items;
    for (size_t i = 0; i < offeredFlags.size(); ++i) items.push_back(flagItem(offeredFlags[i], checked[i]));
    // Stored flags the list lacks stay checked, shown grey, until unchecked.
    for (const std::string& f : UnlistedFlags(offeredFlags, ss(m_req.value), m_req.codeBase)) {
        QTreeWidgetItem* it = flagItem(f, true);
        it->setForeground(0, QColor(192, 192, 192));  // the grey of the record editor
        it->setToolTip(0, QStringLiteral("Not in the configuration's list of ") + m_req.statName +
                              QStringLiteral(": kept while checked."));
        items.push_back(it);
    }
    m_flags->addTopLevelItems(items);
    if (!items.isEmpty()) {
        m_flags->setCurrentItem(items.front());
        items.front()->setSelected(true);
    }
    m_flags->setColumnWidth(0, m_flags->viewport()->width());
    return true;
}

// Placement ----------------------------------------------------------------

bool Form2::loadPlacement() {
    QComboBox* kinds = m_combo[0];
    QComboBox* targets = m_combo[1];
    kinds->show();
    targets->show();
    kinds->clear();
    targets->clear();

    auto cflags = ZoneDocument::PlacementKinds(m_req.flagFilePath);
    if (!cflags) {
        prompter().message(messageOwner(), QStringLiteral("Unusable Placement Kinds"),
                           qmsg(cflags.error().message) + QStringLiteral("\r\nThe field keeps its value."),
                           Prompter::Icon::Information);
        return false;
    }
    std::vector<std::string> kindTexts = *cflags;
    SortForList(kindTexts);
    {
        const QSignalBlocker block(kinds);
        kinds->addItems(texts(kindTexts));
        kinds->setCurrentIndex(-1);
    }
    targets->addItems(offered(m_req.zone, rkMobile));
    targets->setCurrentIndex(-1);
    targets->clearEditText();

    if (!m_req.value.isEmpty()) {
        const auto stored = SplitPlacement(ss(m_req.value));
        if (!stored) {
            prompter().message(messageOwner(), QStringLiteral("Incorrect CFlag"),
                               QStringLiteral("The location field is formatted incorrectly."),
                               Prompter::Icon::Information);
            return true;
        }
        // What is stored stays what "OK" gives back unless the user changes
        // it: a kind the configuration does not list is offered as it is,
        // and a target that is none of the candidates (another zone's room,
        // a record not made yet) stands in the box as if typed.
        const QString kind = qs(stored->kind);
        const QString target = qs(stored->target);
        int k = kinds->findText(kind, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (k < 0 && !kind.isEmpty()) {
            const QSignalBlocker block(kinds);
            kinds->addItem(kind);
            k = kinds->count() - 1;
        }
        if (k >= 0) kinds->setCurrentIndex(k);  // runs the kind change
        const int t = targets->findText(target, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (t >= 0)
            targets->setCurrentIndex(t);
        else
            targets->setEditText(target);
    } else if (const auto k = DefaultPlacementKind(static_cast<size_t>(kinds->count()))) {
        kinds->setCurrentIndex(static_cast<int>(*k));
    }
    return true;
}

void Form2::KindChanged() {
    QComboBox* targets = m_combo[1];
    const PlacementCandidates c = CandidatesForKind(ss(m_combo[0]->currentText()));
    targets->clear();
    targets->clearEditText();
    targets->addItems(offered(m_req.zone, c.listKind, m_req.editorCaption));
    // The text for an empty list is a hint shown in grey, never a value.
    targets->lineEdit()->setPlaceholderText(targets->count() > 0 ? QString() : qs(c.emptyText));
    if (targets->count() > 0) targets->setCurrentIndex(0);
}

// Exit ---------------------------------------------------------------------

void Form2::loadExit() {
    m_doorLink->setVisible(m_req.recordKind == rkLocation);
    FillExitTargets(IsDoorExit(ss(m_req.value)) ? 1 : 2);
}

void Form2::FillExitTargets(int mode) {
    QComboBox* box = m_combo[2];
    const QString& stored = m_req.value;  // always the value the dialog opened with
    box->clear();
    box->clearEditText();
    if (mode == 1) {
        box->addItems(offered(m_req.zone, rkObject));
        box->show();
        m_doorLink->setChecked(true);  // clicked() is not emitted for this
        if (!stored.isEmpty())
            box->setEditText(qs(DoorOfExit(ss(stored))));
        else if (box->count() > 0)
            box->setCurrentIndex(0);
        else
            box->clearEditText();
        return;
    }
    const bool haveLocations = m_req.zone && m_req.zone->lists[rkLocation].count() > 0;
    if (haveLocations) {
        box->addItems(offered(m_req.zone, rkLocation));
        box->show();
        if (!stored.isEmpty())
            box->setEditText(stored);
        else
            box->setCurrentIndex(0);
    } else {
        prompter().message(messageOwner(), QStringLiteral("No Locations"),
                           QStringLiteral("There are no Locations in this zone to choose from.\r\n"
                                          "However, you may type a location into the selection box."),
                           Prompter::Icon::Information);
        box->setEditText(qs(DefaultExitTarget()));
        box->show();
    }
}

void Form2::DoorLink_Click() { FillExitTargets(m_doorLink->isChecked() ? 1 : 2); }

// Colour codes -------------------------------------------------------------

void Form2::openColourMenu(const QPoint& globalPos) {
    const bool hadFocus = m_rtext->hasFocus();
    m_rtext->setUpdatesEnabled(false);
    m_rtext->setEnabled(false);
    m_colourMenu->exec(globalPos);  // a chosen entry is handled inside
    m_rtext->setEnabled(true);
    m_rtext->setUpdatesEnabled(true);
    if (hadFocus) m_rtext->setFocus();
}

void Form2::chooseColour(int index) {
    if (index < 0 || index >= kColourCount) return;
    QTextCursor cursor = m_rtext->textCursor();
    QString sel = cursor.selectedText();
    sel.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    sel.replace(QChar::LineSeparator, QLatin1Char('\n'));
    cursor.insertText(ColourInsertion(ColourTemplates[static_cast<size_t>(index)], sel));
    cursor.insertText(ColourTerminator(m_req.options));
    m_rtext->setTextCursor(cursor);
}

// OK / Cancel --------------------------------------------------------------

QString Form2::ClampPercent(const QString& text) {
    // Typed digits or a value loaded from the zone: Latin-1 either way.
    return qs(kestrane::ClampPercent(ss(text)));
}

void Form2::Command1_Click() {
    const int type = m_req.typeCode;
    QString value;
    switch (type) {
        case ftName: {
            QLineEdit* t = m_text1[0];
            // An untouched box gives back exactly what it was loaded with.
            QString s = t->isModified() ? t->text() : m_req.value;
            const Options none;
            const Options& o = m_req.options ? *m_req.options : none;
            // The box holds Latin-1 only (GuardZoneText), so the round trip through bytes is exact.
            s = qs(ApplySpaceOptions(ss(s), o[optReplaceSpace], o[optRemoveSpace]));
            if (s != t->text()) t->setText(s);
            value = s;
            break;
        }
        case ftNumber:
            value = m_text1[1]->text();
            break;
        case ftText:
            value = m_text1[3]->isModified() ? m_text1[3]->text() : m_req.value;
            break;
        case ftPercent: {
            auto* t = static_cast<DigitsBox*>(m_text1[8]);
            const QString c = ClampPercent(t->text());
            if (c != t->text()) t->setValue(c);
            value = c;
            break;
        }
        case ftFlagList: {
            std::vector<std::string> checked;
            for (int i = 0; i < m_flags->topLevelItemCount(); ++i) {
                QTreeWidgetItem* it = m_flags->topLevelItem(i);
                if (it->checkState(0) == Qt::Checked) checked.push_back(ss(it->text(0)));
            }
            value = qs(JoinCheckedFlags(checked, m_req.codeBase));
            break;
        }
        case ftLongText:
        case ftLongText2:
            value = m_rtext->document()->isModified() ? qs(LongTextFromBox(ss(m_rtext->toPlainText())))
                                                      : m_req.value;
            break;
        case ftPlacement:
            value = qs(JoinPlacement(ss(m_combo[0]->currentText()), ss(m_combo[1]->currentText())));
            break;
        case ftExit:
            value = qs(JoinExit(m_doorLink->isChecked(), ss(m_combo[2]->currentText())));
            break;
        default:
            return;
    }
    m_result = value;
    accept();
}

void Form2::Command2_Click() {
    m_result.reset();
    reject();
}

// Keys ---------------------------------------------------------------------

void Form2::keyPressEvent(QKeyEvent* event) {
    // Keys the inputs left alone (the door check box, for one). Escape
    // cancels; Enter is "OK" for the placement and exit inputs, and nothing
    // for the others, whose inputs take it themselves where it means "OK".
    if (event->key() == Qt::Key_Escape) {
        Command2_Click();
        event->accept();
        return;
    }
    if (isEnter(event->key())) {
        if (m_req.typeCode == ftPlacement || m_req.typeCode == ftExit) Command1_Click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Form2::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type et = event->type();
    if (watched == m_rtext || watched == m_rtext->viewport()) {
        if (et == QEvent::ContextMenu) return true;
        if (watched == m_rtext->viewport() &&
            (et == QEvent::MouseButtonPress || et == QEvent::MouseButtonRelease ||
             et == QEvent::MouseButtonDblClick)) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() != Qt::RightButton) return false;
            if (et == QEvent::MouseButtonPress) openColourMenu(me->globalPosition().toPoint());
            return true;
        }
        if (watched == m_rtext && et == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            Command2_Click();
            return true;
        }
        return false;
    }
    if (et == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == m_ok || watched == m_cancel) {
            if (!isEnter(key)) return false;
            static_cast<QPushButton*>(watched)->click();
            return true;
        }
        // An open drop-down list takes its keys itself; these are the box's.
        bool input = watched == m_flags || watched == m_text1[0] || watched == m_text1[1] ||
                     watched == m_text1[3] || watched == m_text1[8];
        for (QComboBox* c : m_combo)
            if (watched == c || (c->lineEdit() && watched == c->lineEdit())) input = true;
        if (input && isEnter(key)) {
            Command1_Click();  // type 8 clamps there first
            return true;
        }
        if (input && key == Qt::Key_Escape) {
            Command2_Click();
            return true;
        }
    }
    if (et == QEvent::FocusOut && watched == m_text1[8]) {
        auto* t = static_cast<DigitsBox*>(m_text1[8]);
        const QString c = ClampPercent(t->text());
        if (c != t->text()) t->setValue(c);
    }
    return false;
}

// ---------------------------------------------------------------------------

std::optional<QString> EditFieldValue(QWidget* mainWindow, const FieldEditRequest& request) {
    if (!Form2::HasInput(request.typeCode)) return std::nullopt;
    Form2 dialog(request, mainWindow);
    if (!dialog.load()) return std::nullopt;
    dialog.exec();
    return dialog.value();
}

}  // namespace kestrane
