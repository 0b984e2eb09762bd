#include "Form1.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>
#include <algorithm>

#include "Prompter.h"
#include "config/Config.h"

namespace {

// Design sizes, in twips.
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
constexpr int kMinWidthSpringBack = 3855;
constexpr int kRowTagRole = Qt::UserRole;

const char* const kAppTitle = "Kestrane";

// A name that reads as a number (12, 3.5, -1, 1e3) would be taken for a
// number by the server. QString::toDouble accepts blanks around the number
// and the words inf and nan; those words are names, so a digit is required.
bool readsAsNumber(const QString& text) {
    bool ok = false;
    text.toDouble(&ok);
    if (!ok) return false;
    for (const QChar c : text)
        if (c.isDigit()) return true;
    return false;
}

}  // namespace

Form1::FieldEditor Form1::fieldEditor = EditFieldValue;

Form1::Form1(EditorHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName("Form1");
    // Released when closed: one window per record, nothing kept afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    m_list = new QTreeWidget(this);
    m_list->setObjectName("ListView1");
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({"Stat", "Value"});
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setStretchLastSection(false);
    m_list->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        if (item) m_list->setCurrentItem(item);
        editSelectedField();
    });

    m_ok = new QPushButton("OK", this);
    m_ok->setObjectName("cmdOK");
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("cmdCancel");
    m_apply = new QPushButton("Apply", this);
    m_apply->setObjectName("cmdApply");
    m_apply->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, &Form1::onOK);
    connect(m_cancel, &QPushButton::clicked, this, &Form1::onCancel);
    connect(m_apply, &QPushButton::clicked, this, &Form1::onApply);

    resize(sizeHint());
    layoutControls();
}

Form1::~Form1() = default;

QSize Form1::sizeHint() const {
    // A child window of the main window gets a working size of its own; the
    // smallest the resize rules allow would show two rows at most.
    return QSize(twipsToPixelsX(6000), twipsToPixelsY(4200));
}

int Form1::codeBase() const { return m_host.state().CodeBase; }

bool Form1::hasTiedLastField() const {
    // Mobiles and objects always; locations and the zone information in
    // dialect 1 only. A dialect other than 0 and 1 is treated as 0.
    if (MeObjTyp == rkMobile || MeObjTyp == rkObject) return true;
    return codeBase() == 1;
}

int Form1::rowCount() const { return m_list->topLevelItemCount(); }

QTreeWidgetItem* Form1::row(int n) const {
    if (n < 1 || n > rowCount()) return nullptr;
    return m_list->topLevelItem(n - 1);
}

QTreeWidgetItem* Form1::rowByStat(const QString& stat) const {
    for (int i = 0; i < rowCount(); ++i)
        if (m_list->topLevelItem(i)->text(0) == stat) return m_list->topLevelItem(i);
    return nullptr;
}

QString Form1::rowValue(int n) const {
    QTreeWidgetItem* r = row(n);
    return r ? r->text(1) : QString();
}

int Form1::rowType(int n) const {
    QTreeWidgetItem* r = row(n);
    return r ? r->data(0, kRowTagRole).toString().toInt() : 0;
}

QString Form1::kindCaption() const { return "[" + qs(KindProper(MeObjTyp)) + "] " + rowValue(1); }

void Form1::setValueGrey(QTreeWidgetItem* item) {
    if (item) item->setForeground(1, greyColour());
}

bool Form1::SetUp(int iType, const QString& sCaption) {
    if (iType < rkMobile || iType > rkZone) {
        prompter().message(m_host.mainWidget(), kAppTitle,
                           "There is no record kind " + QString::number(iType) + ".",
                           Prompter::Icon::Critical);
        return false;
    }
    MeObjTyp = iType;
    m_tag = sCaption;

    clsFileOps ops;
    const std::string section = KindSections[static_cast<size_t>(iType)];
    auto fields =
        ReadEditorFields(ops, m_host.state().FlagFilePath, section, [this](const std::string& text) {
            prompter().message(m_host.mainWidget(), kAppTitle, qs(text), Prompter::Icon::None);
        });
    if (!fields) {
        prompter().message(m_host.mainWidget(), kAppTitle, qmsg(fields.error().message),
                           Prompter::Icon::Critical);
        return false;
    }

    m_list->clear();
    FieldCount = static_cast<int>(fields->size());
    const bool tied = hasTiedLastField();
    QList<QTreeWidgetItem*> items;
    items.reserve(FieldCount);
    for (int n = 1; n <= FieldCount; ++n) {
        const EditorField& f = (*fields)[static_cast<size_t>(n - 1)];
        auto* item = new QTreeWidgetItem(QStringList{qs(f.stat), QString()});
        item->setData(0, kRowTagRole, QString::number(f.type));
        if (f.type == ftReadOnly || (n == FieldCount && tied)) item->setForeground(0, greyColour());
        items.append(item);
    }
    m_list->addTopLevelItems(items);

    if (MeObjTyp == rkZone) {
        // Fields 1..n show entries 0..n-1; the array keeps what it held.
        auto& zv = m_host.zone().ZoneValues;
        zv.resize(static_cast<size_t>(FieldCount) + 2);
        for (int n = 1; n <= FieldCount; ++n) row(n)->setText(1, qs(zv[static_cast<size_t>(n - 1)]));
        setWindowTitle(codeBase() == 1 ? "Area Properties" : "Zone Properties");
    } else {
        setWindowTitle("New " + qs(KindProper(MeObjTyp)));
    }

    if (!m_loaded) {
        m_loaded = true;
        m_host.setCloseAllEnabled(true);
    }
    return true;
}

void Form1::SetMudObj(const std::vector<std::string>& Params) {
    // The last element is the empty text after the final FieldSep.
    const size_t n = Params.empty() ? 0 : Params.size() - 1;
    for (size_t i = 0; i < n && static_cast<int>(i) < rowCount(); ++i) {
        const std::string& p = Params[i];
        const size_t vs = p.find(ValueSep);
        row(static_cast<int>(i) + 1)->setText(1, qs(vs == std::string::npos ? p : p.substr(vs + 1)));
    }
    if (hasTiedLastField()) setValueGrey(row(rowCount()));
    setWindowTitle(kindCaption());
}

void Form1::editSelectedField() {
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item) return;
    const int n = m_list->indexOfTopLevelItem(item) + 1;
    if (n < 1) return;
    const QString before = item->text(1);
    const int type = item->data(0, kRowTagRole).toString().toInt();
    if ((n == rowCount() && hasTiedLastField()) || type == ftReadOnly) return;

    FieldEditRequest request;
    request.statName = item->text(0);
    request.typeCode = type;
    request.value = before;
    request.recordKind = MeObjTyp;
    request.editorCaption = windowTitle();
    request.codeBase = codeBase();
    request.flagFilePath = m_host.state().FlagFilePath;
    request.zone = &m_host.zone();
    request.options = &m_host.options();
    std::optional<QString> result;
    QPointer<Form1> self(this);
    if (fieldEditor) result = fieldEditor(m_host.mainWidget(), request);
    // The dialog runs its own event loop; never touch an editor that went
    // away meanwhile.
    if (!self || m_list->indexOfTopLevelItem(item) < 0) return;
    if (result) item->setText(1, *result);

    // The trap rule holds even when the value did not change.
    if (item->text(0) == "Trap" && !item->text(1).isEmpty()) {
        if (QTreeWidgetItem* endTrap = rowByStat("EndTrap")) {
            endTrap->setText(1, "*");
            setValueGrey(endTrap);
        }
    }

    if (item->text(1) == before) return;
    m_dirty = true;
    m_apply->setEnabled(true);
    if (!hasTiedLastField()) return;
    if (n == 1) {
        QTreeWidgetItem* last = row(rowCount());
        last->setText(1, item->text(1));
        setValueGrey(last);
    }
    setWindowTitle(kindCaption());
}

Form1::CommitResult Form1::commit() {
    QWidget* owner = m_host.mainWidget();
    const QString name = rowValue(1);
    if (name.isEmpty() || readsAsNumber(name)) {
        prompter().message(
            owner, "Empty Field: [" + (row(1) ? row(1)->text(0).toUpper() : QString()) + "]",
            "Either you have entered a number for the name of this item, or there is no name.\r\n"
            "Please make sure you have properly entered a non-numeric entry or have filled the "
            "field in.",
            Prompter::Icon::Information);
        return CommitResult::Refused;
    }

    if (MeObjTyp != rkZone) {
        RecordList& list = m_host.zone().lists[static_cast<size_t>(MeObjTyp)];
        const std::string sName = ss(name);
        const std::string key = ss(m_tag);
        const QString lower = qs(KindLower(MeObjTyp));
        if (list.findDuplicate(sName, key)) {
            const QString text = MeObjTyp == rkObject
                                     ? "There is already an object named " + name + "."
                                     : "There is already a " + lower + " named " + name + ".";
            prompter().message(owner, qs(KindProper(MeObjTyp)) + " Exists",
                               text + "\r\nPlease change the name.", Prompter::Icon::Information);
            return CommitResult::Refused;
        }

        // Checked before anything changes, so a refused commit leaves the
        // rows and the list exactly as they were.
        if (Edit != -1 && list.findByKey(key)) {
            prompter().message(owner, kAppTitle,
                               "Another " + lower + " already uses the key " + m_tag + ".\r\nThis " + lower +
                                   " was not stored.",
                               Prompter::Icon::Warning);
            return CommitResult::Refused;
        }
        if (Edit == -1 && !list.findByKey(key)) {
            prompter().message(owner, kAppTitle,
                               "This " + lower +
                                   " is no longer in the list: it was removed while this editor was "
                                   "open.\r\nNothing was stored.",
                               Prompter::Icon::Warning);
            return CommitResult::Refused;
        }

        QTreeWidgetItem* current = m_list->currentItem();
        if (hasTiedLastField() && current && current == row(rowCount())) current->setText(1, name);

        std::vector<FieldValue> fields;
        fields.reserve(static_cast<size_t>(rowCount()));
        for (int n = 1; n <= rowCount(); ++n) {
            QTreeWidgetItem* r = row(n);
            const int type = rowType(n);
            if (r->text(1).isEmpty() && (type == ftNumber || type == ftPercent)) r->setText(1, "0");
            fields.push_back({ss(r->text(0)) + "," + std::to_string(type), ss(r->text(1))});
        }
        const std::string recordString = BuildRecordString(sName, fields);
        const std::string text = SafeValue(sName);

        if (Edit != -1) list.insertTop(key, text);
        list.setRecordString(key, recordString);
        if (Edit == -1) list.setText(key, text);
        if (Edit != -1) list.updateHeader();
    } else {
        auto& zv = m_host.zone().ZoneValues;
        zv.assign(static_cast<size_t>(rowCount()) + 1, std::string());
        for (int n = 1; n <= rowCount(); ++n) zv[static_cast<size_t>(n - 1)] = ss(rowValue(n));
        if (!zv[0].empty()) m_host.enableRecordMenus();
    }

    m_dirty = false;
    m_host.zoneChanged();

    if (ApplyPending == -1) {
        ApplyPending = 0;
        // The record now exists under this name: caption it as an editor of an
        // existing record, so the main window finds this editor again instead of
        // opening a second one on the same record (untied kinds keep their
        // caption while a name is being edited).
        if (MeObjTyp != rkZone) setWindowTitle(kindCaption());
        return CommitResult::Stored;
    }
    if (MeObjTyp != rkZone) m_host.SetMenus(MeObjTyp);
    m_host.enableSaveZone();
    closeEditor();
    return CommitResult::Stored;
}

void Form1::onOK() { commit(); }

void Form1::onCancel() { closeEditor(); }

void Form1::onApply() {
    ApplyPending = -1;
    m_apply->setEnabled(false);
    if (commit() == CommitResult::Stored)
        Edit = -1;
    else
        ApplyPending = 0;
}

QWidget* Form1::frameWindow() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
    return this;
}

void Form1::closeEditor() {
    // Closing the MDI frame closes this widget too (and runs the unload).
    QWidget* frame = frameWindow();
    if (frame != this) {
        frame->close();
        if (!m_unloaded) close();  // a frame that refused to close still ends this editor
    } else {
        close();
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    if (!m_unloaded) {
        m_unloaded = true;
        // This editor still counts among the open windows here.
        if (m_loaded && m_host.otherWindowCount() < 2) m_host.setCloseAllEnabled(false);
    }
    event->accept();
}

void Form1::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        onCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            editSelectedField();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            onCancel();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QWidget* frame = frameWindow();
    const bool sizedByUser = !(frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
    const int buttons = 3 * twipsToPixelsX(kButtonWidth);
    // Too narrow for the three buttons: spring back to the smallest width.
    if (buttons + twipsToPixelsX(180) >= width()) {
        if (sizedByUser)
            frame->resize(frame->width() - width() + twipsToPixelsX(kMinWidthSpringBack), frame->height());
        return;
    }
    // Too low for a row of the list: spring back to the smallest height. A
    // maximised or minimised window cannot be sized, so it is left alone.
    if (twipsToPixelsY(900) >= height()) {
        if (sizedByUser) frame->resize(frame->width(), frame->height() - height() + twipsToPixelsY(960));
        return;
    }
    layoutControls();
}

void Form1::layoutControls() {
    const int W = width();
    const int H = height();
    const int bw = twipsToPixelsX(kButtonWidth);
    const int bh = twipsToPixelsY(kButtonHeight);
    const int top = H - bh;
    m_apply->setGeometry(W - bw, top, bw, bh);
    m_cancel->setGeometry(W - bw - bw - twipsToPixelsX(60), top, bw, bh);
    m_ok->setGeometry(W - bw - bw - bw - twipsToPixelsX(120), top, bw, bh);
    const int listHeight = std::max(0, H - (bh + twipsToPixelsY(60)));
    m_list->setGeometry(0, 0, W, listHeight);
    m_list->setColumnWidth(0, W / 4);
    m_list->setColumnWidth(1, W - W / 4);
}
