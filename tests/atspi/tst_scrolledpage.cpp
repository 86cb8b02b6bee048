// The floating button beside a text field on a page taller than its window, as a text area on a long
// web page is, on xcb under openbox with the desktop's accessibility on: it goes where the field is as
// the page scrolls, is away while the field is out of sight, and is back once it is in sight again.
// The GTK page tells the bus of each move of its field; the Qt page, as a web browser, does not.
#include <QScreen>
#include <QtTest>

#include "actions.h"
#include "dialogfloat.h"
#include "traydesktop.h"

using buscommands::run;

namespace {

// The condition holds look after look, so it is no passing state.
template <typename Condition>
bool holds(Condition condition)
{
    return waitHeld(condition, 20, 10000);
}

QString text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestScrolledPage : public QObject, public ClientFixture
{
    Q_OBJECT
public:
    explicit TestScrolledPage(qint64 windowManager) : desktop(windowManager) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void followsThePage_data();
    void followsThePage();

private:
    // Starts the program showing the page; its X window, empty when none appeared.
    QString startPage(QProcess& program, const QString& title, const QStringList& command, const QPoint& at);
    // Makes the program's page the one followed, scrolled to its top.
    void bringUp(const QString& program);
    // Scrolls the page to the offset; where the view is then, empty when the page did not say.
    QRect scrollTo(int offset);
    // The button is shown at the bottom right corner of the part of the view on the screen.
    bool besideView(const QRect& view) const;

    TrayDesktop desktop;
    QProcess qtPage;
    QString gtkWindow;
    QString qtWindow;
    QProcess* page = nullptr;
};

void TestScrolledPage::initTestCase()
{
    const char* failed = desktop.start(*this);
    QVERIFY2(!failed, failed);
    getDialogFloat()->show();
    getDialogFloat()->hide();
    const QString text = QStringLiteral("他门在会议上讨论了计划。\n下一行。");
    gtkWindow = startPage(desktop.editor, QStringLiteral("Korrelo GTK page"),
                          {QStringLiteral("/usr/bin/python3"), QStringLiteral(ATSPI_SCROLLEDPAGE),
                           QStringLiteral("Korrelo GTK page"), text},
                          QPoint(100, 100));
    QVERIFY(!gtkWindow.isEmpty());
    qtWindow = startPage(qtPage, QStringLiteral("Korrelo Qt page"),
                         {QStringLiteral(ATSPI_QTFIXTURE), QStringLiteral("Korrelo Qt page"), text, QStringLiteral("page")},
                         QPoint(650, 100));
    QVERIFY(!qtWindow.isEmpty());
}

void TestScrolledPage::cleanupTestCase()
{
    qtPage.kill();
    qtPage.waitForFinished();
    QVERIFY(desktop.stop(*this));
}

void TestScrolledPage::cleanup()
{
    closeWriters();
}

QString TestScrolledPage::startPage(QProcess& program, const QString& title, const QStringList& command,
                                    const QPoint& at)
{
    program.start(command.first(), command.mid(1));
    if (!program.waitForStarted())
        return QString();
    QByteArray found;
    waitFor([&] {
        return run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                               QLatin1Char('^') + title + QLatin1Char('$')}, &found)
               && !found.trimmed().isEmpty();
    }, 20000);
    const QString window = QString::fromUtf8(found.trimmed().split('\n').first());
    if (window.isEmpty())
        return window;
    run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), QStringLiteral("--sync"), window,
                                    QStringLiteral("500"), QStringLiteral("400")});
    run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QStringLiteral("--sync"), window,
                                    QString::number(at.x()), QString::number(at.y())});
    return window;
}

void TestScrolledPage::bringUp(const QString& program)
{
    const bool gtk = program == QLatin1String("GTK");
    page = gtk ? &desktop.editor : &qtPage;
    desktop.editorWindow = gtk ? gtkWindow : qtWindow;
    const QRect view = scrollTo(0);
    QVERIFY(!view.isEmpty());
    // The pages stand side by side, so the button is beside this page's field only when it is followed.
    QVERIFY(buscommands::focusUntil(desktop.editorWindow, [&] { return besideView(view); }));
    QVERIFY2(holds([&] { return besideView(view); }), qPrintable(text(view) + " / " + text(getDialogFloat()->geometry())));
}

QRect TestScrolledPage::scrollTo(int offset)
{
    page->readAllStandardOutput();
    page->write(QStringLiteral("scroll %1\nwhere\n").arg(offset).toLatin1());
    QByteArray said;
    if (!waitFor([&] { return (said += page->readAllStandardOutput()).endsWith('\n'); }, 10000))
        return QRect();
    const QList<QByteArray> parts = said.trimmed().split(' ');
    if (parts.size() != 5 || parts[0] != "view")
        return QRect();
    return QRect(parts[1].toInt(), parts[2].toInt(), parts[3].toInt(), parts[4].toInt());
}

bool TestScrolledPage::besideView(const QRect& view) const
{
    const DialogFloat* button = existingDialogFloat();
    if (!button || !button->isVisible() || view.isEmpty())
        return false;
    // The page's own window clips the view.
    RECT r;
    if (!GetWindowRect(GetAncestor(getEditorManager()->getActiveEditorParam()->hwnd, GA_ROOT), &r))
        return false;
    const QRect visible = view & QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1))
                          & QGuiApplication::primaryScreen()->geometry();
    const QRect at = button->geometry();
    const QPoint off = visible.bottomRight() - at.bottomRight();
    return visible.contains(at) && off.x() < 60 && off.y() < 60;
}

void TestScrolledPage::followsThePage_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("inSight");
    QTest::addColumn<bool>("writingWindow");
    for (const char* program : {"GTK", "Qt"}) {
        auto row = [&](const char* what) -> QTestData& {
            return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(program, what))) << QString(program);
        };
        row("scrolled a little") << 80 << true << false;
        row("field scrolled half out at the top") << 200 << true << false;
        row("field scrolled out of sight") << 700 << false << false;
        row("scrolled a little, writing window opened and closed") << 80 << true << true;
        row("field out of sight, writing window opened and closed") << 700 << false << true;
    }
}

void TestScrolledPage::followsThePage()
{
    QFETCH(QString, program);
    QFETCH(int, offset);
    QFETCH(bool, inSight);
    QFETCH(bool, writingWindow);
    bringUp(program);
    if (QTest::currentTestFailed())
        return;
    DialogFloat* button = getDialogFloat();
    const QRect view = scrollTo(offset);
    QVERIFY(!view.isEmpty());
    auto where = [&] { return (text(view) + " / " + text(button->geometry())).toUtf8(); };
    if (inSight)
        QVERIFY2(holds([&] { return besideView(view); }), where().constData());
    else
        QVERIFY2(holds([&] { return !button->isVisible(); }), where().constData());
    if (writingWindow) {
        QVERIFY(run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+shift+w")}));
        QTRY_VERIFY_WITH_TIMEOUT(shownWriter() && shownWriter()->isActiveWindow(), 10000);
        QVERIFY(holds([&] { return !button->isVisible(); }));
        shownWriter()->close();
        // The window manager hands the focus back to the page.
        if (inSight)
            QVERIFY2(holds([&] { return besideView(view); }), where().constData());
        else
            QVERIFY2(holds([&] { return !button->isVisible(); }), where().constData());
    }
    // Scrolled back, the view is in sight at its first place again.
    const QRect back = scrollTo(0);
    QVERIFY2(holds([&] { return besideView(back); }), qPrintable(text(back) + " / " + text(button->geometry())));
}

int main(int argc, char** argv)
{
    const qint64 windowManager = TrayDesktop::startWindowManager();
    QApplication app(argc, argv);
    TestScrolledPage test(windowManager);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_scrolledpage.moc"
