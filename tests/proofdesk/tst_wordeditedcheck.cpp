// Results of a check the user wrote on during: a result is marked only where its sentence still
// reads as it was checked; edited sentences are checked again, and a command given meanwhile
// decides for the running check too.
#include "clientfixture.h"
#include "wordfixture.h"

namespace {
const QString kText = QStringLiteral("我说的的话。他门来了。");

// Edits the user makes: "start:end:text" selects [start, end) and types text; "replace:from:to" is
// the word processor's Replace All; "apply:caret" applies the first suggestion the pop-up offers there.
void edit(WordDesk& desk, const QString& step)
{
    const QStringList parts = step.split(QLatin1Char(':'));
    if (parts[0] == QStringLiteral("apply")) {
        desk.select(parts[1].toInt());
        ContextShow* popup = shownWindow<ContextShow>();
        QVERIFY(popup);
        QVERIFY(chooseSuggestion(popup, groupTitles(popup).value(0), 0));
        return;
    }
    if (parts[0] == QStringLiteral("replace")) {
        IDispatchPtr content = getProperty(sim::wordDocumentObject(desk.doc), word::Document::Content).toDispatch();
        IDispatchPtr find = getProperty(content, word::Range::Find).toDispatch();
        word::findExecute(find, parts[1], false, true, word::wdFindStop, false, parts[2], word::wdReplaceAll);
        return;
    }
    sim::setWordSelection(desk.doc, parts[0].toInt(), parts[1].toInt());
    sim::typeWordText(desk.doc, parts.mid(2).join(QLatin1Char(':')).toStdU16String());
}

// Applies the first suggestion of every group the list shows, as long as one is left.
void applyEveryGroup(WordDesk& desk)
{
    QVERIFY(desk.tracker->showErrorList(desk.param()));
    auto* list = shownWindow<WidgetErrorList>();
    QVERIFY(list);
    for (const QString& title : groupTitles(list)) {
        chooseSuggestion(list, title, 0);
        desk.settle();
    }
}
}

class TestWordEditedCheck : public QObject, private ClientFixture
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        CoInitialize(nullptr);
        QVERIFY(startClient());
    }
    void cleanupTestCase() { CoUninitialize(); }
    void init()
    {
        sim::reset();
        resetClient();
        loginWithPageSize(3000);
        paneDestroyed = false;
        comObjects = sim::liveComObjects();
    }
    void cleanup()
    {
        QCOMPARE(sim::liveWordObjects(), 0);
        QCOMPARE(sim::liveStrings(), 0);
        // A pane whose window is gone drops its accessible object without releasing it: not ours.
        if (!paneDestroyed)
            QCOMPARE(sim::liveComObjects(), comObjects);
        QCOMPARE(windowsOf<ContextShow>(), 0);
        QCOMPARE(windowsOf<WidgetErrorList>(), 0);
    }

    void onlyUneditedSentencesKeepTheirResults_data();
    void onlyUneditedSentencesKeepTheirResults();
    void commandsDecideForTheRunningCheck_data();
    void commandsDecideForTheRunningCheck();
    void secondLookThatCannotBeUsedIsTold_data();
    void secondLookThatCannotBeUsedIsTold();

private:
    bool paneDestroyed = false;
    int comObjects = 0;
};

void TestWordEditedCheck::onlyUneditedSentencesKeepTheirResults_data()
{
    QTest::addColumn<QStringList>("edits");   // made while the check runs
    QTest::addColumn<bool>("again");          // the edited sentences are checked once more
    QTest::addColumn<QString>("corrected");   // after every group left is applied
    QTest::newRow("nothing edited") << QStringList{} << false << "我说的话。他们来了。\r";
    QTest::newRow("key typed inside the place") << QStringList{"3:3:确"} << true << "我说的确的话。他们来了。\r";
    QTest::newRow("typed right after the place") << QStringList{"4:4:确确"} << true << "我说的的确确话。他们来了。\r";
    QTest::newRow("typed right before the place") << QStringList{"2:2:不"} << true << "我说不的话。他们来了。\r";
    QTest::newRow("typed at the sentence's start") << QStringList{"0:0:你"} << true << "你我说的话。他们来了。\r";
    QTest::newRow("typed in the next sentence") << QStringList{"10:10:吧"} << true << "我说的话。他们来了吧。\r";
    QTest::newRow("sentence end taken away") << QStringList{"5:6:"} << true << "我说的话他们来了。\r";
    QTest::newRow("whole text replaced") << QStringList{"0:11:我说的的确确话。他们来了。"} << true
                                         << "我说的的确确话。他们来了。\r";
    QTest::newRow("paste over the place") << QStringList{"2:4:的"} << true << "我说的话。他们来了。\r";
    QTest::newRow("replace all") << QStringList{"replace:他门:他们"} << true << "我说的话。他们来了。\r";
    QTest::newRow("earlier result applied") << QStringList{"apply:7"} << true << "我说的话。他们来了。\r";
    QTest::newRow("typed and taken back") << QStringList{"4:4:确确", "4:6:"} << false << "我说的话。他们来了。\r";
    QTest::newRow("equal words typed in a new sentence") << QStringList{"11:11:的的"} << false
                                                         << "我说的话。他们来了。的的\r";
}

void TestWordEditedCheck::onlyUneditedSentencesKeepTheirResults()
{
    QFETCH(QStringList, edits);
    QFETCH(bool, again);
    QFETCH(QString, corrected);
    // A pop-up needs the event loop: the check takes long enough for the edit to be made while it runs.
    if (!edits.filter(QStringLiteral("apply:")).isEmpty())
        QVERIFY(service.misbehave({{"target", "check"}, {"mode", "delay"}, {"ms", "1500"}, {"count", "1"}}));
    WordDesk desk(kText);
    QVERIFY(desk.take());
    // An earlier check's result is on the page.
    desk.tracker->getCurrentPageText(desk.param(), false);
    desk.show({findingAt(QStringLiteral("他门"), {QStringLiteral("他们")}, {6})});
    QSignalSpy done(client, &CheckerClient::checkDone);
    QString page = desk.tracker->getCurrentPageText(desk.param(), false);
    QVERIFY(client->checkText(page));
    for (const QString& step : edits)
        edit(desk, step);
    QVERIFY(client->isChecking());
    QVERIFY(done.wait(30000));
    desk.show(done.first().first().value<CHECK_DATAS>());
    if (again)
        QVERIFY(done.wait(30000));
    desk.settle();
    QCOMPARE(done.size(), again ? 2 : 1);
    applyEveryGroup(desk);
    QCOMPARE(desk.text(), corrected);
}

void TestWordEditedCheck::commandsDecideForTheRunningCheck_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("typed");   // put before the first sentence while the check runs
    QTest::addColumn<int>("caret");       // where an ignored error is shown
    QTest::addColumn<Spans>("marks");
    QTest::newRow("remove all") << "remove" << "" << 0 << Spans{};
    // The first sentence, typed into, is checked again; the command is given meanwhile.
    QTest::newRow("remove all during the second look") << "remove" << "你" << 0 << Spans{};
    QTest::newRow("ignore all") << "ignore" << "" << 7 << Spans{{2, 4}};
    QTest::newRow("ignore all during the second look") << "ignore" << "他门说" << 10 << Spans{{5, 7}};
    QTest::newRow("document closed") << "close" << "" << 0 << Spans{};
}

void TestWordEditedCheck::commandsDecideForTheRunningCheck()
{
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(int, caret);
    QFETCH(Spans, marks);
    // The check takes long enough for the command to be given while it runs.
    QVERIFY(service.misbehave({{"target", "check"}, {"mode", "delay"}, {"ms", "1500"}, {"count", "0"}}));
    WordDesk desk(kText);
    QVERIFY(desk.take());
    // An earlier check's results are on the page.
    desk.tracker->getCurrentPageText(desk.param(), false);
    desk.show({findingAt(QStringLiteral("他门"), {QStringLiteral("他们")}, {6}),
               findingAt(QStringLiteral("的的"), {QStringLiteral("的")}, {2})});
    QSignalSpy done(client, &CheckerClient::checkDone);
    QString page = desk.tracker->getCurrentPageText(desk.param(), false);
    QVERIFY(client->checkText(page));
    const auto give = [&] {
        if (command == QStringLiteral("remove")) {
            desk.tracker->clearErrors(desk.param());
        } else if (command == QStringLiteral("close")) {
            sim::closeWordDocument(desk.doc);
            paneDestroyed = true;
            desk.settle();
        } else {
            desk.select(caret);
            triggerAction(shownWindow<ContextShow>(), "actionIgnoreAll");
        }
    };
    if (!typed.isEmpty()) {
        edit(desk, QStringLiteral("0:0:") + typed);
        QVERIFY(done.wait(30000));
        desk.show(done.first().first().value<CHECK_DATAS>());
        QTRY_VERIFY(client->isChecking());
        give();
        QVERIFY(client->isChecking());
    } else {
        give();
        QVERIFY(client->isChecking());
        QVERIFY(done.wait(30000));
        if (command != QStringLiteral("close"))
            desk.show(done.first().first().value<CHECK_DATAS>());
    }
    QTRY_VERIFY(!client->isChecking());
    desk.settle();
    if (command == QStringLiteral("close")) {
        QVERIFY(!desk.tracker->hasData(desk.param()));
        return;
    }
    desk.select(0);
    QCOMPARE(desk.marks(), marks);
    QCOMPARE(desk.tracker->hasData(desk.param()), !marks.isEmpty());
}

void TestWordEditedCheck::secondLookThatCannotBeUsedIsTold_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<Span>("mark");   // of the sentence left alone
    QTest::newRow("sentence edited again") << "edited" << Span{8, 10};
    QTest::newRow("second look fails") << "fails" << Span{7, 9};
}

void TestWordEditedCheck::secondLookThatCannotBeUsedIsTold()
{
    QFETCH(QString, how);
    QFETCH(Span, mark);
    WordDesk desk(kText);
    QVERIFY(desk.take());
    if (how == QStringLiteral("fails"))
        QVERIFY(service.misbehave({{"target", "check"}, {"mode", "status"}, {"skip", "1"}, {"count", "1"}}));
    QSignalSpy done(client, &CheckerClient::checkDone);
    QString page = desk.tracker->getCurrentPageText(desk.param(), false);
    QVERIFY(client->checkText(page));
    edit(desk, QStringLiteral("0:0:你"));
    QVERIFY(done.wait(30000));
    boxes.boxes.clear();
    desk.show(done.first().first().value<CHECK_DATAS>());
    QTRY_VERIFY(client->isChecking());
    if (how == QStringLiteral("edited"))
        edit(desk, QStringLiteral("1:1:们"));
    QVERIFY(done.wait(30000));
    desk.settle();
    desk.select(0);
    // The other sentence keeps its mark; the user is told that the edited one has none.
    QCOMPARE(desk.marks(), Spans{mark});
    QCOMPARE(boxes.boxes.size(), 1);
}

QTEST_MAIN(TestWordEditedCheck)
#include "tst_wordeditedcheck.moc"
