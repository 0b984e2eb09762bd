// A Qt input plug-in for tests that start the real program: loaded with
// "-plugin kestranedriver:SCRIPT" (and QT_PLUGIN_PATH naming the folder it
// is built into), it works through SCRIPT as a user would, with clicks and
// keys on the program's own widgets, and prints what it meets on standard
// output. Nothing of it is in the program: Qt loads it like any input device.
//
// One step a line; NAME is a widget's or an action's objectName, or
// PARENT/CHILD:
//   wait NAME            until such a widget is visible
//   trigger NAME         an action, as a menu click runs it
//   click NAME           a left click on a button
//   dblclick NAME ROW    a double click on row ROW (from 0) of an item view
//   type TEXT            keys into the widget that has the focus
//   answer BUTTON        the next message box: prints "box: TITLE | TEXT",
//                        then clicks Yes, No or OK
//   header NAME          prints "header: TEXT" of an item view's column 0
//   sleep MS
//   done                 prints "driver: done"
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGenericPlugin>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <cstdio>

namespace {

void say(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

QObject* findNamed(const QString& path) {
    const QStringList parts = path.split('/');
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QList<QObject*> candidates;
        if (top->objectName() == parts[0]) candidates << top;
        for (QObject* o : top->findChildren<QObject*>(parts[0])) candidates << o;
        for (QObject* c : candidates) {
            if (auto* w = qobject_cast<QWidget*>(c); w && !w->isVisible()) continue;
            QObject* at = c;
            for (qsizetype i = 1; at && i < parts.size(); ++i) at = at->findChild<QObject*>(parts[i]);
            if (!at) continue;
            if (auto* w = qobject_cast<QWidget*>(at); w && !w->isVisible()) continue;
            return at;
        }
    }
    return nullptr;
}

QMessageBox* shownBox() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) return box;
    return nullptr;
}

class Driver : public QObject {
public:
    explicit Driver(const QString& scriptPath) {
        QFile f(scriptPath);
        if (!f.open(QIODevice::ReadOnly)) {
            say("driver: cannot read " + scriptPath);
            return;
        }
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.trimmed().isEmpty()) m_steps << QString::fromUtf8(line.trimmed());
        m_tick.setInterval(20);
        connect(&m_tick, &QTimer::timeout, this, [this] { tick(); });
        m_tick.start();
        m_clock.start();
    }

private:
    void tick() {
        if (m_next >= m_steps.size() || m_busy) return;
        const QString step = m_steps[m_next];
        const QString verb = step.section(' ', 0, 0);
        const QString arg = step.section(' ', 1);
        if (m_clock.elapsed() > 20000) {
            say("driver: stuck at \"" + step + "\"");
            m_tick.stop();
            return;
        }
        // A step that waits for something stays until it is there.
        QObject* target = nullptr;
        if (verb == "wait" || verb == "trigger" || verb == "click" || verb == "dblclick" ||
            verb == "header") {
            target = findNamed(arg.section(' ', 0, 0));
            if (!target) return;
        }
        QMessageBox* box = nullptr;
        if (verb == "answer" && !(box = shownBox())) return;
        if (verb == "type" && !QApplication::focusWidget()) return;

        ++m_next;
        m_clock.restart();
        // Run as an event of its own: a step that opens a modal dialog
        // returns only when the dialog closes, and the steps after it must
        // go on meanwhile.
        QPointer<QObject> guard(target);
        QPointer<QMessageBox> boxGuard(box);
        m_busy = verb == "sleep";
        QTimer::singleShot(0, this, [this, verb, arg, guard, boxGuard] { run(verb, arg, guard, boxGuard); });
    }

    void run(const QString& verb, const QString& arg, QObject* target, QMessageBox* box) {
        if (verb == "trigger") {
            if (auto* a = qobject_cast<QAction*>(target)) a->trigger();
        } else if (verb == "click") {
            if (auto* b = qobject_cast<QAbstractButton*>(target)) QTest::mouseClick(b, Qt::LeftButton);
        } else if (verb == "dblclick") {
            if (auto* v = qobject_cast<QAbstractItemView*>(target)) {
                const QModelIndex i = v->model()->index(arg.section(' ', 1, 1).toInt(), 0);
                const QPoint at = v->visualRect(i).center();
                QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
            }
        } else if (verb == "type") {
            QTest::keyClicks(QApplication::focusWidget(), arg);
        } else if (verb == "answer") {
            if (!box) return;
            say("box: " + box->windowTitle() + " | " + box->text());
            const QMessageBox::StandardButton which = arg == "Yes"  ? QMessageBox::Yes
                                                      : arg == "No" ? QMessageBox::No
                                                                    : QMessageBox::Ok;
            if (QAbstractButton* b = box->button(which))
                b->click();
            else
                say("driver: the box has no button " + arg);
        } else if (verb == "header") {
            if (auto* v = qobject_cast<QAbstractItemView*>(target))
                say("header: " + v->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString());
        } else if (verb == "sleep") {
            QTimer::singleShot(arg.toInt(), this, [this] {
                m_busy = false;
                m_clock.restart();
            });
        } else if (verb == "done") {
            say("driver: done");
        } else if (verb != "wait") {
            say("driver: no such step \"" + verb + "\"");
        }
    }

    QStringList m_steps;
    qsizetype m_next = 0;
    bool m_busy = false;
    QTimer m_tick;
    QElapsedTimer m_clock;
};

}  // namespace

class InputDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "driver.json")
public:
    QObject* create(const QString& key, const QString& parameters) override {
        if (key.compare("kestranedriver", Qt::CaseInsensitive) != 0) return nullptr;
        return new Driver(parameters);
    }
};

#include "InputDriver.moc"
