#pragma once
// A window of a heading over a list, with a Close button: the shape of the
// Load Report, the Zone Check and "Where is this used?". Escape closes it;
// Enter on the list, like a double click there, chooses its current row.
#include <QWidget>

class QAbstractItemView;
class QPushButton;

namespace kestrane {

class ListWindow : public QWidget {
    Q_OBJECT
public:
    explicit ListWindow(QWidget* owner);

protected:
    // Lays out heading, list (taking the room) and the Close button
    // ("cmdClose"), and sizes the window; Enter on the list goes to choose().
    void layOut(QWidget* heading, QAbstractItemView* list, int width, int height);
    // The list's current row was chosen (Enter); nothing by default.
    virtual void choose() {}

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPushButton* m_close = nullptr;

private:
    QAbstractItemView* m_chooser = nullptr;
};

}  // namespace kestrane
