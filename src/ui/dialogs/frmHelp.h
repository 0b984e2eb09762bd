#pragma once
// The help viewer: the user manual beside the program, in its own window.
#include <QString>
#include <QWidget>

class QTextBrowser;

namespace kestrane {

class frmHelp : public QWidget {
    Q_OBJECT
public:
    explicit frmHelp(const QString& programDir);
    // programDir/manual/index.html
    QString manualPath() const;

    QTextBrowser* WebBrowser1 = nullptr;

private:
    QString m_programDir;
};

}  // namespace kestrane
