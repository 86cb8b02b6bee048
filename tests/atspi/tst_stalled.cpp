// Programs that stop answering while they are followed: the tray program on xcb under openbox with
// two GTK editors, one of them stopped (SIGSTOP) as a busy or hung program would be.
#include <QAction>
#include <QtTest>

#include <csignal>
#include <tuple>

#include "actions.h"
#include "dialogwriter.h"
#include "texteditex.h"
#include "traydesktop.h"
#include "window.h"

using buscommands::run;

namespace {

const QString firstText = QStringLiteral("他门在会议上讨论了计划。");
const QString secondText = QStringLiteral("第二个编辑器里的错别子。");

DWORD processOf(HWND hwnd)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

} // namespace

class TestStalled : public QObject, public ClientFixture
{
    Q_OBJECT
public:
    explicit TestStalled(qint64 windowManager) : desktop(windowManager) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void stoppedForAMomentKeepsItsEditor();
    void hungEditorAndAnother_data();
    void hungEditorAndAnother();
    void focusWhileStoppedIsTakenWhenItAnswers_data();
    void focusWhileStoppedIsTakenWhenItAnswers();
    // Last: the first editor does not come back.
    void stalledProgramThatEndsLosesItsEditor();

private:
    // The followed editor belongs to the program.
    bool follows(const QProcess& program) const;
    // Never to pid 0, which is this test's own process group.
    void signalFirst(int signal) const
    {
        if (desktop.editor.processId() > 0)
            ::kill(static_cast<pid_t>(desktop.editor.processId()), signal);
    }

    TrayDesktop desktop;
    QProcess second;
    QString secondWindow;
    QStringList messages;
};

bool TestStalled::follows(const QProcess& program) const
{
    EditorManager* manager = getEditorManager();
    const QSharedPointer<EditorParam> editor = manager->getActiveEditorParam();
    return manager->getActiveHelper() == desktop.shell.uia && editor
           && processOf(editor->hwnd) == static_cast<DWORD>(program.processId());
}

void TestStalled::initTestCase()
{
    const char* failed = desktop.start(*this);
    QVERIFY2(!failed, failed);
    client->setMsgBoxHandler([this](const QString& text, QMessageBox::Icon, QMessageBox::StandardButtons) {
        messages << text;
        return int(QMessageBox::Ok);
    });
    QVERIFY(desktop.startEditor(QStringLiteral("Korrelo stalled first"), firstText));
    secondWindow = buscommands::startTextEditor(second, desktop.dir.filePath(QStringLiteral("second.txt")),
                                                QStringLiteral("Korrelo stalled second"), secondText);
    QVERIFY(!secondWindow.isEmpty());
    // Both on the bus and followed once, so that later moves between them are plain focus changes.
    QVERIFY(buscommands::focusUntil(secondWindow, [this] { return follows(second); }));
    QVERIFY(buscommands::focusUntil(desktop.editorWindow, [this] { return follows(desktop.editor); }));
}

void TestStalled::cleanupTestCase()
{
    signalFirst(SIGCONT);
    second.kill();
    second.waitForFinished();
    QVERIFY(desktop.stop(*this));
}

void TestStalled::cleanup()
{
    signalFirst(SIGCONT);
    closeWriters();
    messages.clear();
}

// Busy for three seconds, then on again: the editor stays followed all along and is read afterwards.
void TestStalled::stoppedForAMomentKeepsItsEditor()
{
    QVERIFY(buscommands::focusUntil(desktop.editorWindow, [this] { return follows(desktop.editor); }));
    const HWND followed = getEditorManager()->getActiveEditorParam()->hwnd;
    RECT before;
    QVERIFY(GetWindowRect(followed, &before));
    signalFirst(SIGSTOP);
    // Its place stands meanwhile; asked of the stopped program, it would fail after the bus's time-out.
    RECT stopped;
    QVERIFY(GetWindowRect(followed, &stopped));
    QCOMPARE(std::make_tuple(stopped.left, stopped.top, stopped.right, stopped.bottom),
             std::make_tuple(before.left, before.top, before.right, before.bottom));
    // Thirty looks a tenth of a second apart.
    QVERIFY2(buscommands::waitHeld([&] { return follows(desktop.editor) && getEditorManager()->getActiveEditorParam()->hwnd == followed; },
                                   30, 10000),
             "the stopped editor was dropped");
    QTRY_VERIFY_WITH_TIMEOUT(IsHungAppWindow(followed), 15000);
    QVERIFY(follows(desktop.editor));
    signalFirst(SIGCONT);
    QTRY_VERIFY_WITH_TIMEOUT(!IsHungAppWindow(followed), 10000);
    QVERIFY(follows(desktop.editor));
    getActions()->actionShowWriter->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(shownWriter(), 10000);
    QCOMPARE(writerText(shownWriter()), firstText);
    QVERIFY(messages.isEmpty());
}

void TestStalled::hungEditorAndAnother_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("presses");
    QTest::newRow("show writer") << "actionShowWriter" << 1;
    // The button runs the same command. Pressed again while the program is asked: one message.
    QTest::newRow("check current page, twice") << "actionCheckCurrentPage" << 2;
}

// A command on the hung editor says so and opens nothing; the other editor is followed at once, and
// the command acts on it.
void TestStalled::hungEditorAndAnother()
{
    QFETCH(QString, command);
    QFETCH(int, presses);
    auto* action = getActions()->findChild<QAction*>(command);
    QVERIFY(action);
    QVERIFY(buscommands::focusUntil(desktop.editorWindow, [this] { return follows(desktop.editor); }));
    signalFirst(SIGSTOP);

    // The program is asked without holding the interface: no answer can come before the question
    // times out, so the command returns first.
    for (int i = 0; i < presses; ++i)
        action->trigger();
    QVERIFY(messages.isEmpty());
    QTRY_VERIFY2_WITH_TIMEOUT(messages.size() == 1,
                              qPrintable(QStringLiteral("%1 messages, editor followed %2, writer shown %3")
                                             .arg(messages.size())
                                             .arg(follows(desktop.editor))
                                             .arg(shownWriter() != nullptr)),
                              10000);
    QVERIFY(buscommands::waitHeld([this] { return messages.size() == 1; }, 30, 10000));
    QVERIFY2(messages.first().contains(QLatin1String("not responding")), qPrintable(messages.first()));
    QVERIFY(!shownWriter());
    QVERIFY(follows(desktop.editor));

    // Once the user goes to the other editor, it is followed at once, though the first still hangs.
    QVERIFY(run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), secondWindow}));
    QTRY_VERIFY_WITH_TIMEOUT(follows(second), 5000);
    QVERIFY(IsHungAppWindow(GetForegroundWindow()) == FALSE);
    action->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(shownWriter(), 5000);
    QCOMPARE(writerText(shownWriter()), secondText);
    QCOMPARE(messages.size(), 1);
}

void TestStalled::focusWhileStoppedIsTakenWhenItAnswers_data()
{
    QTest::addColumn<bool>("stalledFirst");
    // It reports the focus once it runs again, while it is held to be stalled.
    QTest::newRow("focus into a stalled program") << true;
    // It stops right after it reported the focus, before the focus is taken here.
    QTest::newRow("stopped right after the focus") << false;
}

// The focus goes to a stopped program's window: the editor followed stays until the program answers,
// and the focus is taken then.
void TestStalled::focusWhileStoppedIsTakenWhenItAnswers()
{
    QFETCH(bool, stalledFirst);
    QVERIFY(buscommands::focusUntil(desktop.editorWindow, [this] { return follows(desktop.editor); }));
    const HWND first = getEditorManager()->getActiveEditorParam()->hwnd;
    QVERIFY(buscommands::focusUntil(secondWindow, [this] { return follows(second); }));
    QVERIFY(buscommands::waitHeld([this] { return follows(second); }, 5, 5000));
    if (stalledFirst) {
        signalFirst(SIGSTOP);
        // Nothing asks a program that is not followed; a command's question settles it.
        bool hung = false;
        AskHungAppWindow(first, [&hung](BOOL answer) { hung = answer; });
        QTRY_VERIFY_WITH_TIMEOUT(hung, 10000);
        QVERIFY(IsHungAppWindow(first));
        QVERIFY(run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), desktop.editorWindow}));
    } else {
        QVERIFY(run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), desktop.editorWindow}));
        // No event loop meanwhile: the focus reaches us while the program stops.
        QThread::msleep(50);
        signalFirst(SIGSTOP);
    }
    QVERIFY2(buscommands::waitHeld([this] { return follows(second); }, 30, 10000), "the followed editor was dropped");
    signalFirst(SIGCONT);
    QTRY_VERIFY_WITH_TIMEOUT(follows(desktop.editor), 10000);
    QVERIFY(!IsHungAppWindow(first));
}

// Ended while stopped, the program leaves the bus, which is certain: its editor and button go.
void TestStalled::stalledProgramThatEndsLosesItsEditor()
{
    QVERIFY(buscommands::focusUntil(desktop.editorWindow, [this] { return follows(desktop.editor); }));
    const HWND followed = getEditorManager()->getActiveEditorParam()->hwnd;
    QSignalSpy gone(getEditorManager(), &EditorManager::editorGone);
    signalFirst(SIGSTOP);
    QTRY_VERIFY_WITH_TIMEOUT(IsHungAppWindow(followed), 15000);
    QCOMPARE(gone.count(), 0);
    desktop.editor.kill();
    QVERIFY(desktop.editor.waitForFinished());
    // Dropped, unless the window manager gave the focus to the other editor first.
    QTRY_VERIFY_WITH_TIMEOUT(gone.count() == 1 || follows(second), 10000);
    const QSharedPointer<EditorParam> now = getEditorManager()->getActiveEditorParam();
    QVERIFY(!now || now->hwnd != followed);
    QTRY_VERIFY_WITH_TIMEOUT(!IsWindow(followed), 5000);
    QVERIFY(!IsHungAppWindow(followed));
}

int main(int argc, char** argv)
{
    const qint64 windowManager = TrayDesktop::startWindowManager();
    QApplication app(argc, argv);
    TestStalled test(windowManager);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_stalled.moc"
