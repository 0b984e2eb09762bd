/*
 * Builds a window with a heading, a list and a Close button, and handles its keys. The constructor
 * lays nothing out; layOut() does, and it also installs the event filter through which Enter on
 * the list reaches choose().
 */
#include "ListWindow.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrane {

ListWindow::ListWindow(QWidget* owner) : QWidget(owner, Qt::Window) {}

void ListWindow::layOut(QWidget* heading, QAbstractItemView* list, int width, int height) {
    m_close = new QPushButton("&Close", this);
    m_close->setObjectName("cmdClose");
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
    resize(width, height);

    m_chooser = list;
    list->installEventFilter(this);
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_chooser && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose();
            // Stops the key here, so that the list does not act on Enter as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Gets the keys that the focused child has ignored; Escape closes the window as the button does.
void ListWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace kestrane
