// Another program on the screen for the on-screen tests: a window that takes drops and
// writes what each drop carried into a folder, one file per MIME type (its name the
// type with '/' made '_'), then "done" when the drop is complete.
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>

namespace {

class DropSite : public QLabel {
public:
    explicit DropSite(QString folder) : QLabel("Drop here"), m_folder(std::move(folder)) {
        setAcceptDrops(true);
        setAlignment(Qt::AlignCenter);
        setWindowTitle("Drop Target");
        resize(400, 300);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *e) override { e->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent *e) override { e->acceptProposedAction(); }
    void dropEvent(QDropEvent *e) override {
        QDir().mkpath(m_folder);
        for (const QString &type : e->mimeData()->formats()) {
            QFile out(m_folder + "/" + QString(type).replace('/', '_'));
            if (out.open(QIODevice::WriteOnly))
                out.write(e->mimeData()->data(type));
        }
        QFile done(m_folder + "/done");
        if (done.open(QIODevice::WriteOnly))
            done.write("1");
        setText("Dropped");
        e->setDropAction(Qt::CopyAction);
        e->accept();
    }

private:
    QString m_folder;
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    DropSite site(QString::fromLocal8Bit(argv[1]));
    site.show();
    return app.exec();
}
