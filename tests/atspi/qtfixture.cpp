// A Qt program of ours on the accessibility bus: a text edit, a line edit and a password line edit.
// It prints each field's screen geometry once shown, one line each: "<field> x y width height".
//   atspi_qtfixture <title> <text> <field to focus: edit|line|password>
// With the field "page", the text edit alone sits part way down a page taller than the window, as a
// text area on a long web page, and the program reads commands on standard input, one a line:
//   scroll <pixels>   scrolls the page to that many pixels from its top
//   where             prints "view <x> <y> <width> <height>", the edit's place on the screen
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace {
void printGeometry(const char* name, const QWidget* widget)
{
    const QPoint corner = widget->mapToGlobal(QPoint(0, 0));
    std::printf("%s %d %d %d %d\n", name, corner.x(), corner.y(), widget->width(), widget->height());
}
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    QWidget window;
    window.setWindowTitle(args[1]);
    if (args[3] == QLatin1String("page")) {
        auto* area = new QScrollArea;
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        auto* edit = new QTextEdit;
        edit->setPlainText(args[2]);
        edit->setFixedHeight(180);
        column->addSpacing(120);
        column->addWidget(edit);
        column->addSpacing(1500);
        area->setWidget(page);
        area->setWidgetResizable(true);
        (new QVBoxLayout(&window))->addWidget(area);
        window.resize(500, 400);
        window.show();
        edit->setFocus();
        QByteArray pending;
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &window);
        QObject::connect(input, &QSocketNotifier::activated, [&] {
            char chunk[4096];
            const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (got <= 0) {
                QApplication::quit();
                return;
            }
            pending.append(chunk, int(got));
            for (int end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
                const QList<QByteArray> words = pending.left(end).split(' ');
                pending.remove(0, end + 1);
                if (words.size() == 2 && words[0] == "scroll")
                    area->verticalScrollBar()->setValue(words[1].toInt());
                else if (words.size() == 1 && words[0] == "where")
                    QTimer::singleShot(0, edit, [edit] { printGeometry("view", edit); std::fflush(stdout); });
            }
        });
        return app.exec();
    }
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QTextEdit;
    edit->setPlainText(args[2]);
    auto* line = new QLineEdit(args[2].section(QLatin1Char('\n'), 0, 0));
    auto* password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    layout->addWidget(edit);
    layout->addWidget(line);
    layout->addWidget(password);
    window.resize(400, 300);
    window.show();
    QWidget* focus = args[3] == QLatin1String("line") ? static_cast<QWidget*>(line)
                     : args[3] == QLatin1String("password") ? static_cast<QWidget*>(password)
                                                            : edit;
    focus->setFocus();
    QTimer::singleShot(300, [&] {
        printGeometry("edit", edit);
        printGeometry("line", line);
        printGeometry("password", password);
        std::fflush(stdout);
    });
    return app.exec();
}
