// The demonstration as a user meets it on a desktop: on xcb under openbox, the simulated word
// processor is a window of this very program, and its page gets the floating button; Show Writer
// comes in front of it.
#include <QtTest>

#include <QPlainTextEdit>

#include "actions.h"
#include "clientfixture.h"
#include "demoscene.h"
#include "demowindow.h"
#include "desktopfixture.h"
#include "dialogfloat.h"
#include "dialogwriter.h"
#include "editormanager.h"
#include "initui.h"
#include "sim/word.h"
#include "waitfor.h"
#include "wordclienthelper.h"

namespace {

// The condition holds look after look, so it is no passing state.
template <typename Condition>
bool holds(Condition condition)
{
    return waitHeld(condition, 20, 20000);
}

// A click where the user sees the widget's middle.
bool clickInto(QWidget* widget)
{
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                                         QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")})
           == 0;
}

DialogWriter* shownWriter()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* writer = qobject_cast<DialogWriter*>(widget); writer && writer->isVisible())
            return writer;
    }
    return nullptr;
}

// The button is shown over the page of the document's window.
bool onPage(DemoWindow* window)
{
    const DialogFloat* button = existingDialogFloat();
    QWidget* page = window->editor()->viewport();
    const QRect pageRect(page->mapToGlobal(QPoint()), page->size());
    return button && button->isVisible() && pageRect.contains(button->geometry());
}

} // namespace

class TestDemoButton : public QObject, public ClientFixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void buttonOnThePage_data();
    void buttonOnThePage();

private:
    Openbox windowManager;
};

void TestDemoButton::initTestCase()
{
    QVERIFY(QGuiApplication::platformName() == QLatin1String("xcb"));
    QVERIFY(windowManager.start());
    initUI();
    QVERIFY(startClient());
    resetClient();
    getEditorManager()->addClientHelper(new WordClientHelper);
    // The hot keys, as the tray program has them.
    QVERIFY(getActions());
    getDialogFloat()->show();
    getDialogFloat()->hide();
}

void TestDemoButton::cleanupTestCase()
{
    stopClient();
}

void TestDemoButton::cleanup()
{
    while (DialogWriter* writer = shownWriter())
        writer->close();
}

void TestDemoButton::buttonOnThePage_data()
{
    QTest::addColumn<int>("documents");
    QTest::addColumn<bool>("writingWindow");
    QTest::newRow("click into the page") << 1 << false;
    QTest::newRow("click into a second document's page") << 2 << false;
    QTest::newRow("Show Writer, closed again") << 1 << true;
    QTest::newRow("Show Writer from a second document, closed again") << 2 << true;
}

void TestDemoButton::buttonOnThePage()
{
    QFETCH(int, documents);
    QFETCH(bool, writingWindow);
    DemoScene scene;
    DemoWindow* window = scene.windows().value(0);
    for (int opened = 1; opened < documents; ++opened)
        window = scene.openDocument();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY_WITH_TIMEOUT(managed(window), 20000);
    // Clicked again as a user would, should the first click come while the window manager still places
    // the window.
    auto followed = [&] {
        QSharedPointer<EditorParam> editor = getEditorManager()->getActiveEditorParam();
        return editor && editor->hwnd == sim::wordPane(window->document());
    };
    QVERIFY(waitFor([&] { return clickInto(window->editor()->viewport()) && waitFor(followed, 3000); }, 30000));
    QVERIFY(holds([&] { return onPage(window); }));
    if (!writingWindow)
        return;

    // The hot key, pressed in the page; the writing window comes in front with the focus, every time.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+shift+w")}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(shownWriter(), 20000);
    DialogWriter* writer = shownWriter();
    QVERIFY(holds([&] {
        const QList<WId> stack = stacking();
        return writer->isActiveWindow() && focusedWindow() == writer->winId() && !stack.isEmpty()
               && stack.last() == writer->winId() && !getDialogFloat()->isVisible();
    }));
    writer->close();
    // Back in the page, the button is back on it.
    QVERIFY(clickInto(window->editor()->viewport()));
    QVERIFY(holds([&] { return onPage(window); }));
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestDemoButton test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ownx_demobutton.moc"
