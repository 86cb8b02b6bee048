#include <QtTest>

#include "editlog.h"
#include "sentencespan.h"

namespace {

// One edit as an editor reports it: at a position, units removed, text put in.
struct Edit
{
    int position;
    int removed;
    QString added;
};
using Edits = QVector<Edit>;
using Regions = QVector<QPair<int, int>>;

// Applies the edits to text and logs them as an editor's change notifications would.
QString applyAll(QString text, const Edits& edits, EditLog& log)
{
    for (const Edit& edit : edits) {
        text.replace(edit.position, edit.removed, edit.added);
        log.record(size_t(edit.position), size_t(edit.removed), size_t(edit.added.size()));
    }
    return text;
}

} // namespace

Q_DECLARE_METATYPE(Edits)

class TestEditLog : public QObject
{
    Q_OBJECT
private slots:
    void sentenceAroundAPlace_data();
    void sentenceAroundAPlace();
    void placeStandsOnlyInAnUntouchedSentence_data();
    void placeStandsOnlyInAnUntouchedSentence();
    void changedRegionsInTheTextNow_data();
    void changedRegionsInTheTextNow();
};

void TestEditLog::sentenceAroundAPlace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");     // the place: their first occurrence
    QTest::addColumn<QString>("sentence");
    QTest::newRow("between two full stops") << "他说了。我说的的话。好" << "的的" << "我说的的话。";
    QTest::newRow("first sentence") << "我说的的话！他说了" << "的的" << "我说的的话！";
    QTest::newRow("last, without an end") << "他说了？我说的的话" << "的的" << "我说的的话";
    QTest::newRow("line ends bound it") << "第一行\n我说的的话\n第三行" << "的的" << "我说的的话\n";
    QTest::newRow("semicolon ends it") << "甲；我说的的话；乙" << "的的" << "我说的的话；";
    QTest::newRow("half-width comma does not") << "他说,我说的的话。" << "的的" << "他说,我说的的话。";
    QTest::newRow("a doubled full stop closes its sentence") << "好了。。他来" << "。。" << "好了。。";
    QTest::newRow("a place over an end takes both") << "他来了；；我走" << "了；；我" << "他来了；；我走";
}

void TestEditLog::sentenceAroundAPlace()
{
    QFETCH(QString, text);
    QFETCH(QString, words);
    QFETCH(QString, sentence);
    const std::u16string units = text.toStdU16String();
    const int at = text.indexOf(words);
    const SentenceSpan span = SentenceSpan::around(units, size_t(at), size_t(at + words.size()));
    QCOMPARE(text.mid(int(span.start), int(span.end(units.size()) - span.start)), sentence);
}

void TestEditLog::placeStandsOnlyInAnUntouchedSentence_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<QString>("after");    // the text the edits leave
    QTest::addColumn<int>("now");          // where the place stands in it; -1 when its sentence changed
    const QString said = QStringLiteral("前文。他说了了。后文。");
    QTest::newRow("no edits") << said << "了了" << Edits{} << said << 5;
    QTest::newRow("typed right before it") << said << "了了" << Edits{{5, 0, "不"}} << "前文。他说不了了。后文。" << -1;
    QTest::newRow("typed right after it") << said << "了了" << Edits{{7, 0, "之"}} << "前文。他说了了之。后文。" << -1;
    QTest::newRow("typed at the sentence start") << said << "了了" << Edits{{3, 0, "啊"}} << "前文。啊他说了了。后文。" << -1;
    QTest::newRow("typed before its end") << said << "了了" << Edits{{7, 0, "吧"}} << "前文。他说了了吧。后文。" << -1;
    QTest::newRow("its end removed") << said << "了了" << Edits{{7, 1, ""}} << "前文。他说了了后文。" << -1;
    QTest::newRow("the end before it removed") << said << "了了" << Edits{{2, 1, ""}} << "前文他说了了。后文。" << -1;
    QTest::newRow("a sentence before, edited") << said << "了了" << Edits{{1, 1, "言"}, {0, 0, "序。"}}
                                            << "序。前言。他说了了。后文。" << 7;
    QTest::newRow("a sentence after, edited") << said << "了了" << Edits{{8, 3, "结尾。"}} << "前文。他说了了。结尾。" << 5;
    QTest::newRow("typed right after its end") << said << "了了" << Edits{{8, 0, "又"}} << "前文。他说了了。又后文。" << 5;
    QTest::newRow("the whole text typed over") << said << "了了" << Edits{{0, 11, said}} << said << -1;
    QTest::newRow("typed in, then taken out again") << said << "了了" << Edits{{4, 0, "们"}, {4, 1, ""}} << said << -1;
    QTest::newRow("typed on the line above") << "一行\n他说了了" << "了了" << Edits{{2, 0, "。新行"}} << "一行。新行\n他说了了" << 8;
    QTest::newRow("typed at the end of an unended text") << "他说了了" << "了了" << Edits{{4, 0, "之"}} << "他说了了之" << -1;
}

void TestEditLog::placeStandsOnlyInAnUntouchedSentence()
{
    QFETCH(QString, text);
    QFETCH(QString, words);
    QFETCH(Edits, edits);
    QFETCH(QString, after);
    QFETCH(int, now);
    EditLog log;
    QCOMPARE(applyAll(text, edits, log), after);
    const std::u16string units = text.toStdU16String();
    const int at = text.indexOf(words);
    const SentenceSpan span = SentenceSpan::around(units, size_t(at), size_t(at + words.size()));
    size_t start = span.start;
    size_t stop = span.stop;
    const bool stands = log.follow(start, stop);
    QCOMPARE(stands ? at + int(start - span.start) : -1, now);
    if (stands) {
        QCOMPARE(int(stop - start), int(span.stop - span.start));
        QCOMPARE(after.mid(now, words.size()), words);
    }
}

void TestEditLog::changedRegionsInTheTextNow_data()
{
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<Regions>("regions");
    QTest::newRow("one key") << Edits{{3, 0, "a"}} << Regions{{3, 4}};
    QTest::newRow("a deletion is a point") << Edits{{3, 2, ""}} << Regions{{3, 3}};
    QTest::newRow("two apart, the later first") << Edits{{8, 0, "b"}, {2, 0, "aa"}} << Regions{{2, 4}, {10, 11}};
    QTest::newRow("typing on runs together") << Edits{{3, 0, "a"}, {4, 0, "b"}, {5, 0, "c"}} << Regions{{3, 6}};
    QTest::newRow("a deletion over earlier typing") << Edits{{3, 0, "abc"}, {2, 3, ""}} << Regions{{2, 3}};
    QTest::newRow("typed then removed beside") << Edits{{5, 0, "xy"}, {0, 2, ""}} << Regions{{0, 0}, {3, 5}};
}

void TestEditLog::changedRegionsInTheTextNow()
{
    QFETCH(Edits, edits);
    QFETCH(Regions, regions);
    EditLog log;
    applyAll(QString(20, QLatin1Char('.')), edits, log);
    Regions found;
    for (const auto& [first, last] : log.changedRegions())
        found << qMakePair(int(first), int(last));
    QCOMPARE(found, regions);
}

QTEST_APPLESS_MAIN(TestEditLog)
#include "tst_editlog.moc"
